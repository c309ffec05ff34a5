// Reading back what the code under test wrote, with the standard library
// or a plain read loop rather than the reading code of the product.
#pragma once

#include <optional>
#include <string>

#include "platform/subprocess.h"

namespace ssap::testing {

// Every byte of the file at `path` (UTF-8); nothing when it cannot be opened.
std::optional<std::string> file_bytes(const std::string& path);

// Every byte up to the end of input on `pipe`.
std::string pipe_bytes(platform::PipeEnd& pipe);

}  // namespace ssap::testing
