// The process's command-line arguments as UTF-8 texts, the program name
// first.
#pragma once

#include <string>
#include <vector>

namespace platform {

// POSIX hands the bytes of `argv` on as they are; Windows reads the wide
// command line and converts it, so that `argc` and `argv` (in the ANSI code
// page there) are not used.
std::vector<std::string> process_arguments(int argc, char** argv);

}  // namespace platform
