/*
 * Copies the `argc` strings of `argv` into a vector that owns them.
 */
#include "platform/arguments.h"

namespace platform {

std::vector<std::string> process_arguments(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace platform
