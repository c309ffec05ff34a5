/*
 * Subtracts the limits of the stack's reserved region, so pages not yet committed count too.
 */
#include <windows.h>

#include "tests/support/platform/thread_stack.h"

namespace platform {

std::size_t current_thread_stack_size() {
  ULONG_PTR low = 0;
  ULONG_PTR high = 0;
  ::GetCurrentThreadStackLimits(&low, &high);
  return static_cast<std::size_t>(high - low);
}

}  // namespace platform
