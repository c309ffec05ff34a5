// Lenient decoding agrees with the slow reference decoder on every input,
// and views the input itself when that is well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fixtures/decode_lenient.h"
#include "tests/support/reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const ssap::DecodedText text = ssap::decode_lenient(bytes);
  if (text != ssap_test::reference_decode(bytes)) std::abort();
  // Well-formed input is viewed where it is, never copied.
  if (!text.owns_copy() && text.view().data() != bytes.data()) std::abort();
  return 0;
}
