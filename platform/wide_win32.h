// UTF-8 <-> UTF-16 at the boundary of the Windows API, which speaks UTF-16
// (wchar_t) while the rest of the program speaks UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// UTF-8 to UTF-16; each ill-formed byte sequence becomes U+FFFD.
std::wstring widen(std::string_view utf8);

// UTF-16 to UTF-8; each unpaired surrogate becomes U+FFFD.
std::string narrow(std::wstring_view utf16);

// UTF-16 to UTF-8, or nothing when `utf16` holds an unpaired surrogate.
std::optional<std::string> narrow_strict(std::wstring_view utf16);

}  // namespace platform
