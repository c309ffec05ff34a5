// The little language in which a test tells the hook double what to do: one
// action per line, "verb argument", with \n, \r, \t, \\ and \xHH escapes in
// the argument so that any bytes can be written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hook_double {

// The variable that carries the script to the double.
inline constexpr std::string_view SCRIPT_VARIABLE = "HOOK_DOUBLE_SCRIPT";

struct Action {
  std::string verb;
  std::string argument;  // unescaped
};

std::vector<Action> parse_script(std::string_view script);

// Bytes as printable ASCII without blanks: backslash, blank and everything
// outside 0x21..0x7E become \xHH. `unescape` reverses it, along with \n,
// \r and \t.
std::string escape(std::string_view bytes);
std::string unescape(std::string_view text);

// The alphabet over and over from `first`, `size` bytes: byte i of what
// "flood" writes is first + i % 26 ('a' on stdout, 'A' on stderr), so that
// a lost or reordered block shows.
std::string alphabet_run(char first, std::size_t size);

}  // namespace hook_double
