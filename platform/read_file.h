// Reading a small file, such as a terminal description, whole.
#pragma once

#include <optional>
#include <string>

namespace platform {

// The bytes of the regular file at `path` (UTF-8), or nothing when there is
// no such file or it cannot be read.
std::optional<std::string> read_file(const std::string& path);

}  // namespace platform
