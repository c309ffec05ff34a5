/*
 * Asks the system directly on each call and keeps no state of its own, with the preprocessor
 * choosing the Linux, Apple or generic way.
 */
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_handle.h"
#include "platform/system.h"

namespace platform {

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

std::uint64_t thread_id() {
#if defined(__linux__)
  return static_cast<std::uint64_t>(::syscall(SYS_gettid));
#elif defined(__APPLE__)
  std::uint64_t id = 0;
  ::pthread_threadid_np(nullptr, &id);
  return id;
#else
  return reinterpret_cast<std::uint64_t>(::pthread_self());
#endif
}

void set_os_thread_name(std::string_view name) {
#if defined(__linux__)
  // The kernel keeps at most 15 bytes of a thread's name.
  std::string shortened(name.substr(0, 15));
  ::pthread_setname_np(::pthread_self(), shortened.c_str());
#elif defined(__APPLE__)
  ::pthread_setname_np(std::string(name).c_str());
#else
  (void)name;
#endif
}

std::size_t logical_processor_count() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 means the calling thread, so a thread pinned to 2 of 8 online processors gets 2; if the
  // call fails, the online count below answers instead.
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<std::size_t>(CPU_COUNT(&set));
  }
#endif
  long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when it cannot tell, which the cast alone would turn into a huge count.
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

bool os_random_bytes(std::span<std::byte> out) noexcept {
  const FileHandle random(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!random.is_open()) return false;
  std::size_t done = 0;
  // A read may deliver fewer bytes than asked, so each pass continues at `done`; an interrupted
  // one is repeated, while end of file or another error leaves `done` short and the result false.
  while (done < out.size()) {
    ssize_t got = ::read(random.get(), out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done == out.size();
}

}  // namespace platform
