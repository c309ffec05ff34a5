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

// The exact forms keep whatever the system holds: an unpaired surrogate is
// written as its own three-byte sequence (ill-formed as UTF-8, so it cannot
// be mistaken for text), and widen_exact turns that sequence back into the
// surrogate. narrow_exact then widen_exact gives back the same code units.
std::string narrow_exact(std::wstring_view utf16);
std::wstring widen_exact(std::string_view bytes);

}  // namespace platform
