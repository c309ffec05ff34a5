// The argument and environment arrays that exec-style calls such as
// posix_spawn take, for the tests' own spawning on POSIX.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Pointers to each of `texts` followed by a null pointer; valid while `texts`
// lives unchanged.
std::vector<char*> pointers_to(std::vector<std::string>& texts);

}  // namespace platform
