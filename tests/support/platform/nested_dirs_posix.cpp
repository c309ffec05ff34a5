/*
 * Goes down the chain as it builds it: every round makes one directory relative to the parent's
 * open descriptor, then opens it to be the next parent, so the path a call gets never grows with
 * the depth.
 */
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <utility>

#include "platform/file_handle.h"
#include "platform/os_error.h"
#include "tests/support/platform/nested_dirs.h"

namespace platform {

std::size_t deep_nesting() { return 20000; }

// One descriptor at a time: the chain needs no more under a small limit.
void make_nested_dirs(const std::string& base, const std::string& name, std::size_t levels) {
  constexpr int FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  FileHandle parent(::open(base.c_str(), FLAGS));
  if (!parent.is_open()) throw OsError("open " + base, errno);
  for (std::size_t level = 0; level < levels; ++level) {
    if (::mkdirat(parent.get(), name.c_str(), 0777) != 0) throw OsError("mkdirat " + name, errno);
    FileHandle child(::openat(parent.get(), name.c_str(), FLAGS));
    if (!child.is_open()) throw OsError("openat " + name, errno);
    // The new level takes the parent's place only after it has opened.
    parent = std::move(child);
  }
}

}  // namespace platform
