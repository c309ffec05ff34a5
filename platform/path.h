// Paths: where this process stands and finds things, and paths as texts.
// Paths in this program are UTF-8 texts in the platform's native form. The
// standard library's path type reads a plain string in the system's narrow
// encoding (the ANSI code page on Windows); native_path and utf8_of keep
// every character exact instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The per-user temporary directory as the system reports it (may be relative),
// without a trailing separator; throws OsError when the system cannot tell it.
std::string temp_dir();
// The current directory; throws OsError when it cannot be read.
std::string current_dir();
bool is_absolute_path(std::string_view path);
// Joins two path pieces with the platform's separator.
std::string join_path(std::string_view base, std::string_view name);
// The path of the running executable; nothing where the system has no way
// to tell it. Throws OsError when the system fails to answer.
std::optional<std::string> executable_path();
inline constexpr char path_separator() noexcept {
#if defined(_WIN32)
  return '\\';
#else
  return '/';
#endif
}
// ".exe" on Windows, empty elsewhere.
std::string_view executable_suffix() noexcept;

std::filesystem::path native_path(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

}  // namespace platform
