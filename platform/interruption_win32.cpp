#include <windows.h>

#include <atomic>

#include "platform/interruption.h"
#include "platform/os_error.h"

namespace platform {

namespace {

// The one handler's clean-up; set once, before the handler is registered.
std::atomic<void (*)() noexcept> g_clean_up{nullptr};

// The system calls this on a thread of its own for each event. An event
// that this process ignores (Ctrl-C, when the parent started it so) never
// gets here.
BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      g_clean_up.load()();
      // What the default handler does for every event.
      ::ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
    default:
      return FALSE;
  }
}

}  // namespace

void handle_interruptions(void (*clean_up)() noexcept) {
  g_clean_up.store(clean_up);
  if (!::SetConsoleCtrlHandler(on_console_event, TRUE)) {
    throw OsError("SetConsoleCtrlHandler", static_cast<int>(::GetLastError()));
  }
}

void sleep_until_the_process_ends() noexcept {
  for (;;) ::Sleep(INFINITE);
}

}  // namespace platform
