// Lenient decoding agrees with the slow reference decoder on every input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fixtures/decode_lenient.h"
#include "tests/support/reference_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (ssap::decode_lenient(bytes) != ssap_test::reference_decode(bytes)) std::abort();
  return 0;
}
