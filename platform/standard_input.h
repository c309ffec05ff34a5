// The process's standard input as bytes: no text-mode translation of line
// ends, no end-of-file character.
#pragma once

#include <string>

namespace platform {

// Everything up to the end of input; empty when the process has no standard
// input. Throws OsError naming the call when reading fails.
std::string read_standard_input();

}  // namespace platform
