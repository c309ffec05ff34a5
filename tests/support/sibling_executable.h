// Test support: programs built into the same directory as the running test.
#pragma once

#include <string>
#include <string_view>

namespace ssap::testing {

// The path of executable `name` (without the platform's suffix) beside the
// running test program. Throws std::runtime_error when the test cannot tell
// its own path.
std::string sibling_executable(std::string_view name);

}  // namespace ssap::testing
