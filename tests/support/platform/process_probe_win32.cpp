/*
 * Asks through a wait of zero length: a process handle is signalled once its process ends, so a
 * timeout means running.
 */
#include <windows.h>

#include "tests/support/platform/process_probe.h"

namespace platform {

bool process_is_running(std::uint32_t id) {
  const HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return false;
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

}  // namespace platform
