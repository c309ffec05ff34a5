/*
 * Reports the processor count from GetSystemInfo, which has no failure to report.
 */
#include <windows.h>

#include "tests/support/platform/processors.h"

namespace platform {

std::size_t usable_processor_count() {
  SYSTEM_INFO info{};
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors;
}

}  // namespace platform
