// Feeds arbitrary bytes to the reading of terminal descriptions, which come
// from files that TERM and TERMINFO can point anywhere, and to the expansion
// of parameterised strings. Neither may crash, read out of bounds or loop;
// a description that parses must give strings that lie within the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/terminal/color_mechanism.h"
#include "runner/terminal/terminfo.h"
#include "runner/terminal/terminfo_expand.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  if (const std::optional<ssap::TerminfoEntry> entry = ssap::parse_terminfo(bytes)) {
    for (const std::optional<std::string>& text : entry->strings) {
      if (text && text->size() >= size) std::abort();
    }
    ssap::terminfo_colors(*entry);
  }

  // The same bytes as one capability string, with a number and a text.
  const std::vector<ssap::TerminfoParameter> parameters = {ssap::TerminfoParameter(std::int32_t{7}),
                                                           ssap::TerminfoParameter(std::string("text"))};
  ssap::expand_terminfo(bytes, parameters);
  return 0;
}
