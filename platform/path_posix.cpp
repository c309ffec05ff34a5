/*
 * Answers where the process stands by asking the environment and the system, and joins paths as
 * plain texts without checking that they exist.
 */
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/os_error.h"
#include "platform/path.h"

namespace platform {

std::string temp_dir() {
  const char* value = ::getenv("TMPDIR");
  if (value == nullptr || *value == '\0') return "/tmp";
  // Trailing slashes go, but a lone one stays: "/var/tmp//" becomes "/var/tmp", and "//" becomes
  // "/".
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
  // An empty base gets no separator, since a leading slash would turn a relative name into an
  // absolute path.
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
    // readlink cuts a long path short without an error, so a full buffer may hold a cut one and is
    // read again at twice the size.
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

}  // namespace platform
