/*
 * Converts between UTF-8 text and the library's path type by way of char8_t, which the library
 * takes as UTF-8 everywhere.
 */
#include "platform/path.h"

namespace platform {

std::filesystem::path native_path(std::string_view utf8) {
  return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8_of(const std::filesystem::path& path) {
  const std::u8string units = path.u8string();
  return std::string(reinterpret_cast<const char*>(units.data()), units.size());
}

}  // namespace platform
