// Text values of the JSON event lines, escaped byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace ssap {

// Appends `bytes` as the inside of a JSON string: quote, backslash and the
// control bytes escaped ("\u001b" for ESC, lower-case hex), DEL as "\u007f",
// every other byte copied unchanged.
void append_json_escaped(std::string& out, std::string_view bytes);

}  // namespace ssap
