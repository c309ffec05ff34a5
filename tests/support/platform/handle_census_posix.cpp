/*
 * Reports what a process has inherited by asking the kernel about its present state: open
 * descriptors through /proc/self/fd, signal dispositions through sigaction and the thread's mask
 * through pthread_sigmask. CarelessFile and the crash function supply the opposite side, a
 * descriptor that leaks and a death by signal.
 */
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>

#include "platform/os_error.h"
#include "tests/support/platform/handle_census.h"

namespace platform {

namespace {

constexpr std::pair<int, const char*> RELIED_ON_SIGNALS[] = {{SIGCHLD, "SIGCHLD"}, {SIGPIPE, "SIGPIPE"},
                                                             {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},
                                                             {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"}};

std::string describe(int fd) {
  std::string line = "fd " + std::to_string(fd);
  char target[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  // readlink adds no NUL, so the length bounds the text; if it fails, the line is just the number.
  if (length > 0) line += " -> " + std::string(target, static_cast<std::size_t>(length));
  return line;
}

// Open, and not closed when a child program starts.
bool inherited(int fd) {
  // -1 means that the descriptor is not open, which the probing loop meets often.
  const int flags = ::fcntl(fd, F_GETFD);
  return flags != -1 && (flags & FD_CLOEXEC) == 0;
}

}  // namespace

std::vector<std::string> handles_beyond_standard_streams() {
  std::vector<std::string> found;
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr) {
    // Without a listing of its descriptors, probe every possible one.
    const long limit = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < limit; ++fd) {
      if (inherited(fd)) found.push_back(describe(fd));
    }
    return found;
  }
  // Listing the directory opens a descriptor of its own, which must not be reported.
  const int own = ::dirfd(listing);
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name(entry->d_name);
    int fd = -1;
    // Skips "." and "..", which are not numbers.
    if (std::from_chars(name.data(), name.data() + name.size(), fd).ec != std::errc{}) continue;
    if (fd > 2 && fd != own && inherited(fd)) found.push_back(describe(fd));
  }
  ::closedir(listing);
  return found;
}

std::vector<std::string> ignored_signals() {
  std::vector<std::string> names;
  for (const auto& [number, name] : RELIED_ON_SIGNALS) {
    struct sigaction action {};
    // A null new action makes sigaction a pure query.
    if (::sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> blocked_signals() {
  // With a null set, pthread_sigmask changes nothing and just fills in the current mask.
  sigset_t mask;
  ::sigemptyset(&mask);
  ::pthread_sigmask(SIG_BLOCK, nullptr, &mask);
  std::vector<std::string> names;
  for (const auto& [number, name] : RELIED_ON_SIGNALS) {
    if (::sigismember(&mask, number) == 1) names.emplace_back(name);
  }
  return names;
}

// Opened without O_CLOEXEC, so inherited() holds for it.
CarelessFile::CarelessFile(const std::string& path) : native_(::open(path.c_str(), O_RDONLY)) {
  if (native_ < 0) throw OsError("open(" + path + ")", errno);
}

CarelessFile::~CarelessFile() { ::close(static_cast<int>(native_)); }

void crash_with_access_violation() {
  // A crash handler (a sanitizer's, say) would turn the signal into an exit.
  ::signal(SIGSEGV, SIG_DFL);
  // Volatile keeps the compiler from dropping the null write or reasoning it away.
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  ::_exit(1);
}

}  // namespace platform
