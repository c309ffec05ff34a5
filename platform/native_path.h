// Paths in this program are UTF-8 texts. The standard library's path type
// reads a plain string in the system's narrow encoding (the ANSI code page
// on Windows); these conversions keep every character exact instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

std::filesystem::path native_path(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

}  // namespace platform
