/*
 * Recognises the pseudo-terminal pipe names of MSYS and Cygwin shells by stripping matched pieces
 * from the front until only the ending is left. It looks at text alone and makes no system call.
 */
#include "platform/console.h"

namespace platform {

namespace {

bool starts_with(std::u16string_view text, std::u16string_view prefix) noexcept {
  return text.substr(0, prefix.size()) == prefix;
}

bool is_digit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }
bool is_hex_digit(char16_t c) noexcept { return is_digit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

}  // namespace

bool is_msys_pty_pipe_name(std::u16string_view name) noexcept {
  // "\{msys|cygwin}-{hex key}-pty{number}-{from|to}-master"
  if (starts_with(name, u"\\msys-")) {
    name.remove_prefix(6);
  } else if (starts_with(name, u"\\cygwin-")) {
    name.remove_prefix(8);
  } else {
    return false;
  }
  // For a key of 1888ae32e00d56aa the scan stops at the hyphen after 16 digits.
  std::size_t key = 0;
  while (key < name.size() && is_hex_digit(name[key])) ++key;
  if (key == 0) return false;
  name.remove_prefix(key);
  if (!starts_with(name, u"-pty")) return false;
  name.remove_prefix(4);
  std::size_t number = 0;
  while (number < name.size() && is_digit(name[number])) ++number;
  if (number == 0) return false;
  name.remove_prefix(number);
  // Comparing the whole remainder also rejects names with trailing text.
  return name == u"-from-master" || name == u"-to-master";
}

}  // namespace platform
