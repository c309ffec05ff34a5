/*
 * Escapes text for JSON one byte at a time, without checking that it is valid UTF-8.
 */
#include "runner/json_text.h"

namespace ssap {

void append_json_escaped(std::string& out, std::string_view bytes, DelByte del) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.reserve(out.size() + bytes.size());
  for (const char c : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for controls below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (byte < 0x20 || (byte == 0x7F && del == DelByte::Escaped)) {
          out += "\\u00";
          out += HEX[byte >> 4];
          out += HEX[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
}

}  // namespace ssap
