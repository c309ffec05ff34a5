/*
 * Counts the bits set in the affinity mask of the caller (id 0), and throws with the system's
 * error text when the mask cannot be read.
 */
#include <sched.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/platform/processors.h"

namespace platform {

std::size_t usable_processor_count() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) {
    throw std::runtime_error(std::string("sched_getaffinity: ") + std::strerror(errno));
  }
  return static_cast<std::size_t>(CPU_COUNT(&set));
}

}  // namespace platform
