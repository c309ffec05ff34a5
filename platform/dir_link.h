// Directory links, which only the tests make (to check that deletion never
// follows one): a symbolic link on POSIX, a junction on Windows. Built as a
// library of its own that the program does not link.
#pragma once

#include <string>

namespace platform {

// Makes `link` a link to the existing directory `target` (an absolute
// path); false when this system cannot make one.
bool make_dir_link(const std::string& target, const std::string& link);

}  // namespace platform
