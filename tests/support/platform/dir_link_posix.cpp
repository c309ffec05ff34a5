/*
 * Makes the link with symlink, which fails if `link` already exists.
 */
#include <unistd.h>

#include "tests/support/platform/dir_link.h"

namespace platform {

bool make_dir_link(const std::string& target, const std::string& link) {
  return ::symlink(target.c_str(), link.c_str()) == 0;
}

}  // namespace platform
