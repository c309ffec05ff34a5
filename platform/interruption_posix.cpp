#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "platform/interruption.h"
#include "platform/os_error.h"
#include "platform/thread.h"

namespace platform {

namespace {

constexpr int INTERRUPTIONS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Enough for the clean-up: releasing processes and deleting directories.
constexpr std::size_t WATCHER_STACK_SIZE = 1024 * 1024;

bool ignored(int signal_number) {
  struct sigaction action {};
  return ::sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// The disposition was never changed here, so it is the default; the signal
// is raised while blocked and taken as soon as this thread lets it in.
[[noreturn]] void end_by(int signal_number) {
  sigset_t just_this;
  ::sigemptyset(&just_this);
  ::sigaddset(&just_this, signal_number);
  ::raise(signal_number);
  ::pthread_sigmask(SIG_UNBLOCK, &just_this, nullptr);
  // Every one of the four ends a process by default; should the system
  // still not have ended it, the status says the same as a shell would.
  ::_exit(128 + signal_number);
}

}  // namespace

void handle_interruptions(void (*clean_up)() noexcept) {
  sigset_t watched;
  ::sigemptyset(&watched);
  bool any = false;
  for (const int signal_number : INTERRUPTIONS) {
    // An ignored signal is discarded as it arrives, blocked or not; it stays
    // ignored, and the children inherit that, as they would from a shell.
    if (ignored(signal_number)) continue;
    ::sigaddset(&watched, signal_number);
    any = true;
  }
  if (!any) return;
  // Blocked before the watcher starts, so that it and every later thread
  // inherit the block, and the signals reach the watcher alone.
  sigset_t before;
  if (const int rc = ::pthread_sigmask(SIG_BLOCK, &watched, &before); rc != 0) throw OsError("pthread_sigmask", rc);
  try {
    // Let go: it waits for the rest of the process's life.
    NativeThread::start("interruptions", WATCHER_STACK_SIZE, [watched, clean_up] {
      int received = 0;
      while (::sigwait(&watched, &received) != 0) {
      }
      clean_up();
      end_by(received);
    });
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    throw;
  }
}

void sleep_until_the_process_ends() noexcept {
  for (;;) ::pause();
}

}  // namespace platform
