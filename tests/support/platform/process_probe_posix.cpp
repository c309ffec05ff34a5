#include <signal.h>
#include <sys/types.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "tests/support/platform/process_probe.h"

namespace platform {

bool process_is_running(std::uint32_t id) {
  const auto pid = static_cast<pid_t>(id);
  if (::kill(pid, 0) != 0 && errno == ESRCH) return false;
  // Where the system shows process states, an ended one that nobody has
  // waited for yet is a zombie: state Z, after the name in parentheses.
  std::ifstream stat("/proc/" + std::to_string(id) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const std::string::size_type name_end = line.rfind(')');
  return name_end == std::string::npos || line.compare(name_end, 3, ") Z") != 0;
}

}  // namespace platform
