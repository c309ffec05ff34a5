/*
 * Parses the double's script into actions and converts bytes to and from their escaped form.
 * parse_script splits off the verb and hands the rest of the line to unescape, while escape
 * produces text that unescape turns back into the same bytes. The functions keep no state between
 * calls, and a malformed escape ends in std::invalid_argument.
 */
#include "tests/doubles/script.h"

#include <stdexcept>

namespace hook_double {

namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw std::invalid_argument("bad hex digit in escape");
}

}  // namespace

std::vector<Action> parse_script(std::string_view script) {
  std::vector<Action> actions;
  while (!script.empty()) {
    const std::size_t end = script.find('\n');
    // Without a newline `end` is npos, so substr takes the rest and the last line needs no line
    // end.
    const std::string_view line = script.substr(0, end);
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    if (line.empty()) continue;
    const std::size_t blank = line.find(' ');
    Action action;
    action.verb = std::string(line.substr(0, blank));
    if (blank != std::string_view::npos) action.argument = unescape(line.substr(blank + 1));
    actions.push_back(std::move(action));
  }
  return actions;
}

std::string escape(std::string_view bytes) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string text;
  for (const char c : bytes) {
    // As a signed char, 0xFF would be negative and the shift below would index before HEX.
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte <= 0x7E && c != '\\') {
      text += c;
    } else {
      text += "\\x";
      text += HEX[byte >> 4];
      text += HEX[byte & 0xF];
    }
  }
  return text;
}

std::string unescape(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      bytes += text[i];
      continue;
    }
    if (i + 1 == text.size()) throw std::invalid_argument("truncated escape in script");
    switch (text[++i]) {
      case 'n': bytes += '\n'; break;
      case 'r': bytes += '\r'; break;
      case 't': bytes += '\t'; break;
      case '\\': bytes += '\\'; break;
      case 'x':
        // Here i stands on the 'x' and two digits must follow: in `\x4` i is 1 and the size 3, so
        // i + 2 is already past the end. `\x41` gives 4 * 16 + 1 = 65, an 'A'.
        if (i + 2 >= text.size()) throw std::invalid_argument("truncated \\x escape");
        bytes += static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2]));
        i += 2;
        break;
      default:
        throw std::invalid_argument("unknown escape in script");
    }
  }
  return bytes;
}

std::string alphabet_run(char first, std::size_t size) {
  std::string run(size, '\0');
  // Byte 27 is first + 1 again, a 'b' when first is 'a'.
  for (std::size_t i = 0; i < size; ++i) run[i] = static_cast<char>(first + static_cast<char>(i % 26));
  return run;
}

}  // namespace hook_double
