#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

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
// owner's permissions; what is missing is given back through the open
// descriptor, so no link can redirect it.
bool allow_owner_everything(int dir_fd) noexcept {
  struct stat info {};
  if (::fstat(dir_fd, &info) != 0) return false;
  if ((info.st_mode & S_IRWXU) == S_IRWXU) return true;
  return ::fchmod(dir_fd, (info.st_mode & 07777) | S_IRWXU) == 0;
}

// Empties the directory open as `dir_fd` and closes it. Entries are opened
// relative to their parent with O_NOFOLLOW, so a symbolic link is unlinked
// as a link and never entered, even if it is swapped in while we work.
bool empty_directory(int dir_fd) noexcept {
  FileHandle owned(dir_fd);
  bool complete = allow_owner_everything(dir_fd);
  const std::unique_ptr<DIR, DirectoryCloser> dir(::fdopendir(dir_fd));
  if (dir == nullptr) return false;
  owned.release();  // the stream closes it now
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir.get());
    if (entry == nullptr) {
      // The end of the listing leaves errno alone; a failed read does not.
      if (errno != 0) complete = false;
      break;
    }
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) continue;
    if (errno != EISDIR && errno != EPERM) {
      complete = false;
      continue;
    }
    const int child = open_directory(dir_fd, entry->d_name);
    if (child < 0) {
      complete = false;
      continue;
    }
    complete = empty_directory(child) && complete;
    if (::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR) != 0) complete = false;
  }
  return complete;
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
  const bool emptied = empty_directory(fd);
  return ::rmdir(path.c_str()) == 0 && emptied;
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
