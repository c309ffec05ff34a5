#include "tests/support/read_back.h"

#include <array>
#include <fstream>
#include <sstream>

#include "platform/native_path.h"

namespace ssap::testing {

std::optional<std::string> file_bytes(const std::string& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string pipe_bytes(platform::PipeEnd& pipe) {
  std::string bytes;
  std::array<char, 4096> buffer;
  while (const std::size_t count = pipe.read_some(buffer)) bytes.append(buffer.data(), count);
  return bytes;
}

}  // namespace ssap::testing
