#include <fcntl.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/file_handle.h"
#include "platform/os_error.h"
#include "platform/system.h"
#include "platform/utf8.h"

extern char** environ;

namespace platform {

namespace {

// setenv/unsetenv need NUL-terminated texts; a name with '=' or an embedded
// NUL cannot name a variable.
bool valid_env_name(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// A NUL-terminated copy of a text, on the stack when it is short.
class CText {
 public:
  explicit CText(std::string_view text) {
    if (text.size() < small_.size()) {
      text.copy(small_.data(), text.size());
      small_[text.size()] = '\0';
      text_ = small_.data();
    } else {
      large_ = std::string(text);
      text_ = large_.c_str();
    }
  }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;
  const char* get() const noexcept { return text_; }

 private:
  std::array<char, 4096> small_;
  std::string large_;
  const char* text_;
};

}  // namespace

std::optional<std::string> env_get_raw(std::string_view name) {
  if (!valid_env_name(name)) return std::nullopt;
  const char* value = ::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> env_get(std::string_view name) {
  std::optional<std::string> value = env_get_raw(name);
  if (value && !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// Restoring a variable while a failure unwinds must not fail for want of
// memory before the system is even asked: the texts handed to it need no
// heap memory unless they are long, and an error's text is made only once
// the error has happened.
void env_set(std::string_view name, std::string_view value) {
  if (!valid_env_name(name) || value.find('\0') != std::string_view::npos) {
    throw OsError("setenv(" + std::string(name) + ")", EINVAL);
  }
  const CText c_name(name);
  const CText c_value(value);
  if (::setenv(c_name.get(), c_value.get(), 1) != 0) throw OsError("setenv(" + std::string(name) + ")", errno);
}

void env_remove(std::string_view name) {
  if (!valid_env_name(name)) throw OsError("unsetenv(" + std::string(name) + ")", EINVAL);
  const CText c_name(name);
  if (::unsetenv(c_name.get()) != 0) throw OsError("unsetenv(" + std::string(name) + ")", errno);
}

std::vector<std::string> env_names() {
  std::vector<std::string> names;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    if (!name.empty() && is_valid_utf8(name)) names.emplace_back(name);
  }
  return names;
}

bool env_names_equal(std::string_view a, std::string_view b) { return a == b; }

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
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    return static_cast<std::size_t>(CPU_COUNT(&set));
  }
#endif
  long count = ::sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? static_cast<std::size_t>(count) : 0;
}

std::string temp_dir() {
  const char* value = ::getenv("TMPDIR");
  if (value == nullptr || *value == '\0') return "/tmp";
  std::string path(value);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string current_dir() {
  std::string buffer(256, '\0');
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
      buffer.resize(std::strlen(buffer.c_str()));
      return buffer;
    }
    if (errno != ERANGE) throw OsError("getcwd", errno);
    buffer.resize(buffer.size() * 2);
  }
}

bool is_absolute_path(std::string_view path) { return !path.empty() && path.front() == '/'; }

std::string join_path(std::string_view base, std::string_view name) {
  std::string joined(base);
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return joined;
}

std::optional<std::string> executable_path() {
#if defined(__linux__)
  std::string buffer(256, '\0');
  for (;;) {
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) throw OsError("readlink /proc/self/exe", errno);
    if (static_cast<std::size_t>(length) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(length));
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
#else
  return std::nullopt;
#endif
}

std::string_view executable_suffix() noexcept { return ""; }

bool os_random_bytes(std::span<std::byte> out) noexcept {
  const FileHandle random(::open("/dev/urandom", O_RDONLY | O_CLOEXEC));
  if (!random.is_open()) return false;
  std::size_t done = 0;
  while (done < out.size()) {
    ssize_t got = ::read(random.get(), out.data() + done, out.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done == out.size();
}

}  // namespace platform
