#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/process_start.h"

namespace platform {

namespace {

void set_disposition(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

// The lowest free descriptor is the one handed out, so occupying the three in
// order fills each closed one. Read-only, so that a write to a standard output
// that was closed still fails (EBADF) as it would have. Not close-on-exec: the
// placeholders stand for standard streams, which children that share ours are
// meant to get, and a child's own streams are set up anew anyway.
void occupy_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Without a null device there is nothing better to put there.
    if (::open("/dev/null", O_RDONLY) < 0) return;
  }
}

}  // namespace

void prepare_process() {
  occupy_closed_standard_streams();
  set_disposition(SIGPIPE, SIG_IGN);
  set_disposition(SIGCHLD, SIG_DFL);
}

// The C library gives every thread that allocates a heap of its own, up to
// eight per processor, each reserved and first touched when its thread first
// allocates; a run's threads live a few milliseconds and allocate little, and
// the scenario lock keeps their bodies apart, so one shared heap serves them
// for less. Refused, the default stays, which is only slower.
void share_one_heap() {
#if defined(__GLIBC__)
  ::mallopt(M_ARENA_MAX, 1);
#endif
}

}  // namespace platform
