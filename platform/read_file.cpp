#include "platform/read_file.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace platform {

std::optional<std::string> read_file(const std::string& path) {
  // Built from char8_t so that the path is read as UTF-8 on every system,
  // Windows included, whatever the process's code page.
  const std::filesystem::path native(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  std::error_code error;
  // Devices and pipes could block the reader; only regular files qualify.
  if (!std::filesystem::is_regular_file(native, error)) return std::nullopt;
  std::ifstream stream(native, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
  }
  if (stream.bad()) return std::nullopt;
  return bytes;
}

}  // namespace platform
