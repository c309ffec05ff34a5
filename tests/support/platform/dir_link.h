// Directory links, which only the tests make (to check that deletion never
// follows one): a symbolic link on POSIX, a junction on Windows. Only the
// tests and the test doubles link this.
#pragma once

#include <string>

namespace platform {

// Makes `link` a link to the existing directory `target` (an absolute
// path); false when this system cannot make one.
bool make_dir_link(const std::string& target, const std::string& link);

}  // namespace platform
