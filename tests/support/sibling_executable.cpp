/*
 * Cuts the running test's path at its last separator and joins the wanted name, with the
 * platform's suffix, to what remains.
 */
#include "tests/support/sibling_executable.h"

#include <optional>
#include <stdexcept>

#include "platform/path.h"

namespace ssap::testing {

std::string sibling_executable(std::string_view name) {
  const std::optional<std::string> self = platform::executable_path();
  if (!self) throw std::runtime_error("the test cannot tell its own path");
  // Windows accepts both slashes; on POSIX a backslash may be part of a name.
  const std::size_t last = self->find_last_of(platform::path_separator() == '/' ? "/" : "/\\");
  return platform::join_path(self->substr(0, last), std::string(name) + std::string(platform::executable_suffix()));
}

}  // namespace ssap::testing
