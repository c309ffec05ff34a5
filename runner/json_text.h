// The one way text becomes the inside of a JSON string, shared by the JSON
// event stream and the records the fixtures write for the hook tool.
#pragma once

#include <string>
#include <string_view>

namespace ssap {

// DEL (0x7F) needs no escape in JSON; the event stream escapes it all the
// same, the compact records the fixtures write leave it as it is.
enum class DelByte { Escaped, Unchanged };

// Appends `bytes` as the inside of a JSON string, byte by byte: quote and
// backslash escaped, "\b", "\t", "\n", "\f" and "\r" for those controls,
// "\u00" and two lower-case hex digits for the other bytes below 0x20 (and
// for DEL when `del` says so), every other byte copied unchanged.
void append_json_escaped(std::string& out, std::string_view bytes, DelByte del = DelByte::Escaped);

}  // namespace ssap
