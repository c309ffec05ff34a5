// The calling thread's stack, for the stack traces that follow abnormal-end
// messages when they are switched on.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// One text per frame, innermost first, leaving out this function's own frame
// and `skip` more. Empty when the system offers no way to walk the stack.
std::vector<std::string> stack_trace(std::size_t skip);

}  // namespace platform
