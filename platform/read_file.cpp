/*
 * Reads a regular file whole, byte for byte, and gives nothing back when it cannot be opened or
 * reading fails.
 */
#include "platform/read_file.h"

#include <fstream>
#include <system_error>

#include "platform/native_path.h"

namespace platform {

std::optional<std::string> read_file(const std::string& path) {
  const std::filesystem::path native = native_path(path);
  std::error_code error;
  // Devices and pipes could block the reader; only regular files qualify.
  if (!std::filesystem::is_regular_file(native, error)) return std::nullopt;
  std::ifstream stream(native, std::ios::binary);
  if (!stream) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  // A short last block fails the read, yet its bytes count: a file of 5000 bytes comes as 4096 and
  // then 904.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(stream.gcount()));
  }
  if (stream.bad()) return std::nullopt;
  return bytes;
}

}  // namespace platform
