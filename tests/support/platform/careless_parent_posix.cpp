/*
 * Puts the calling process into the awkward states a child can inherit, using plain POSIX calls.
 * Apart from the ignored signals, which their object restores, the changes stay in force, so they
 * belong in a process meant to be spoiled. run_in_place then carries that state into another
 * program.
 */
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/platform/careless_parent.h"
#include "platform/os_error.h"

namespace platform {

namespace {

// Ignored signals stay ignored across exec. The position here is also the index into
// Saved::actions.
constexpr int INHERITED_SIGNALS[] = {SIGCHLD, SIGPIPE};

}  // namespace

struct InheritedSignalsIgnored::Saved {
  struct sigaction actions[std::size(INHERITED_SIGNALS)];
};

InheritedSignalsIgnored::InheritedSignalsIgnored() : saved_(std::make_unique<Saved>()) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  for (std::size_t i = 0; i < std::size(INHERITED_SIGNALS); ++i) {
    ::sigaction(INHERITED_SIGNALS[i], &ignore, &saved_->actions[i]);
  }
}

InheritedSignalsIgnored::~InheritedSignalsIgnored() {
  for (std::size_t i = 0; i < std::size(INHERITED_SIGNALS); ++i) {
    ::sigaction(INHERITED_SIGNALS[i], &saved_->actions[i], nullptr);
  }
}

void block_interruption_signals() {
  sigset_t interruptions;
  ::sigemptyset(&interruptions);
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaddset(&interruptions, number);
  ::pthread_sigmask(SIG_BLOCK, &interruptions, nullptr);
}

void limit_open_files(std::size_t count) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) throw OsError("getrlimit", errno);
  // Only the soft limit changes; a count above the hard limit makes setrlimit fail.
  limit.rlim_cur = count;
  if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw OsError("setrlimit", errno);
}

void close_standard_stream(int fd) { ::close(fd); }

void make_stream_nonblocking(int fd) {
  const int flags = ::fcntl(fd, F_GETFL);
  // Adds the flag to those already set, which F_SETFL would otherwise clear.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) throw OsError("fcntl", errno);
}

void run_in_place(const std::vector<std::string>& arguments) {
  // execv wants writable strings, and argv points into these copies, so they must not change
  // afterwards. The list must not be empty.
  std::vector<std::string> copies = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  ::execv(argv.front(), argv.data());
  throw OsError("execv(" + arguments.front() + ")", errno);
}

}  // namespace platform
