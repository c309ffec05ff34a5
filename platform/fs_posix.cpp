#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "platform/os_error.h"

namespace platform {

namespace {

struct DirectoryCloser {
  void operator()(DIR* dir) const noexcept { ::closedir(dir); }
};

constexpr int DIRECTORY_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the directory `name` (relative to `parent_fd`, or a path with
// AT_FDCWD) for emptying, never through a final symbolic link. A directory
// that its owner may not read gets the owner's permissions back first;
// fchmodat does not follow a link either, so an entry swapped for a link
// meanwhile is left as it is. Where the system cannot change a mode without
// following links, such a directory stays and the deletion reports it.
int open_directory(int parent_fd, const char* name) noexcept {
  const int fd = ::openat(parent_fd, name, DIRECTORY_FLAGS);
  if (fd >= 0 || errno != EACCES) return fd;
  struct stat info {};
  if (::fstatat(parent_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  if (!S_ISDIR(info.st_mode)) {
    errno = EACCES;
    return -1;
  }
  if (::fchmodat(parent_fd, name, (info.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0) return -1;
  return ::openat(parent_fd, name, DIRECTORY_FLAGS);
}

// Listing, searching and unlinking in the directory need all three of the
// owner's permissions, and so does moving it to another parent (which
// rewrites its ".."); what is missing is given back through the open
// descriptor, so no link can redirect it.
bool allow_owner_everything(int dir_fd) noexcept {
  struct stat info {};
  if (::fstat(dir_fd, &info) != 0) return false;
  if ((info.st_mode & S_IRWXU) == S_IRWXU) return true;
  return ::fchmod(dir_fd, (info.st_mode & 07777) | S_IRWXU) == 0;
}

using DirectoryStream = std::unique_ptr<DIR, DirectoryCloser>;

// A listing of the directory open as `dir_fd`, which it takes over (and
// closes when it cannot list it).
DirectoryStream list_directory(int dir_fd) noexcept {
  FileHandle owned(dir_fd);
  allow_owner_everything(dir_fd);
  DirectoryStream stream(::fdopendir(dir_fd));
  if (stream != nullptr) owned.release();
  return stream;
}

// How many directories the deletion holds open at once, the top of the tree
// included; one found below the deepest of them is moved up into the top
// and emptied from there. So descriptors and memory stay bounded and each
// entry is reached through its parent alone, whatever the depth.
constexpr std::size_t OPEN_LEVELS = 16;
// Fresh names tried for a directory moved up, against entries that took
// them before; then it is left where it is.
constexpr int NAMES_PER_MOVE = 8;

// Moves the directory `name` in `parent_fd` into `top_fd` under a fresh
// name. A rename never follows a final link: an entry swapped for one
// meanwhile moves as a link.
bool move_up(int parent_fd, const char* name, int top_fd, std::uint64_t& names_used) noexcept {
  const FileHandle directory(open_directory(parent_fd, name));
  if (!directory.is_open() || !allow_owner_everything(directory.get())) return false;
  char fresh[32];
  for (int attempt = 0; attempt < NAMES_PER_MOVE; ++attempt) {
    std::snprintf(fresh, sizeof fresh, ".moved-%" PRIu64, names_used++);
    if (::renameat(parent_fd, name, top_fd, fresh) == 0) return true;
    // Taken by a directory that is not empty, or by something else.
    if (errno != EEXIST && errno != ENOTEMPTY && errno != ENOTDIR) return false;
  }
  return false;
}

struct Level {
  DirectoryStream stream;
  std::string name;  // in the level above; empty for the top
};

// Empties the directory open as `top_fd` (taken over), without recursion.
// Entries are opened relative to their parent with O_NOFOLLOW, so a symbolic
// link is unlinked as a link and never entered, even if it is swapped in
// while we work. A pass over the top that moved directories up into it is
// followed by another, as the listing need not show entries added behind
// it; each move brings everything below it up by OPEN_LEVELS - 1 levels, so
// the passes end. What could not be deleted shows when the top is removed.
void empty_tree(int top_fd) {
  DirectoryStream top = list_directory(top_fd);
  if (top == nullptr) return;
  const int top_dir = ::dirfd(top.get());
  std::vector<Level> levels;
  levels.reserve(OPEN_LEVELS);
  levels.push_back(Level{std::move(top), {}});
  std::uint64_t names_used = 0;
  bool moved_up = false;
  for (;;) {
    DIR* const stream = levels.back().stream.get();
    // A failed read ends the listing like its end does.
    const dirent* const entry = ::readdir(stream);
    if (entry == nullptr) {
      if (levels.size() > 1) {
        const std::string name = std::move(levels.back().name);
        levels.pop_back();
        ::unlinkat(::dirfd(levels.back().stream.get()), name.c_str(), AT_REMOVEDIR);
        continue;
      }
      if (!moved_up) return;
      moved_up = false;
      ::rewinddir(stream);
      continue;
    }
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    const int parent = ::dirfd(stream);
    // An entry gone meanwhile is as good as deleted.
    if (::unlinkat(parent, entry->d_name, 0) == 0 || (errno != EISDIR && errno != EPERM)) continue;
    if (levels.size() == OPEN_LEVELS) {
      moved_up = move_up(parent, entry->d_name, top_dir, names_used) || moved_up;
      continue;
    }
    const int child = open_directory(parent, entry->d_name);
    if (child < 0) continue;
    DirectoryStream listing = list_directory(child);
    if (listing != nullptr) levels.push_back(Level{std::move(listing), std::string(name)});
  }
}

}  // namespace

CreateDirResult create_dir_exclusive(const std::string& path, bool owner_only) {
  if (::mkdir(path.c_str(), owner_only ? 0700 : 0777) == 0) return CreateDirResult::Created;
  const int code = errno;
  if (code == EEXIST || code == EADDRINUSE) return CreateDirResult::AlreadyExists;
  throw OsError("mkdir " + path, code);
}

void create_dirs(const std::string& path) {
  if (path.empty()) return;
  std::string::size_type pos = 0;
  for (;;) {
    pos = path.find('/', pos + 1);
    const std::string prefix = path.substr(0, pos);
    if (::mkdir(prefix.c_str(), 0777) != 0) {
      const int code = errno;
      if (code != EEXIST) throw OsError("mkdir " + prefix, code);
      struct stat info {};
      if (::stat(prefix.c_str(), &info) != 0) throw OsError("stat " + prefix, errno);
      if (!S_ISDIR(info.st_mode)) throw OsError("mkdir " + prefix, code);
    }
    if (pos == std::string::npos) return;
  }
}

bool remove_tree(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0;
  const int fd = open_directory(AT_FDCWD, path.c_str());
  if (fd < 0) return false;
  try {
    empty_tree(fd);
  } catch (...) {
    // Out of memory for a name: what is left keeps the top from going.
  }
  // The top goes only once nothing is left in it.
  return ::rmdir(path.c_str()) == 0;
}

OutputFile::OutputFile(const std::string& path)
    : path_(path), file_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
  if (!file_.is_open()) throw OsError("open " + path, errno);
}

FileHandle open_regular_file(const std::string& path) {
  FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info {};
  if (file.is_open() && (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode))) file.close();
  return file;
}

FileKind file_kind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileKind::Missing;
    throw OsError("stat " + path, errno);
  }
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (S_ISREG(info.st_mode)) return FileKind::File;
  return FileKind::Other;
}

}  // namespace platform
