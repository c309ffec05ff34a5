#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/fs.h"
#include "platform/os_error.h"

namespace platform {

namespace {

// Empties the directory open as `dir_fd` and closes it. Entries are opened
// relative to their parent with O_NOFOLLOW, so a symbolic link is unlinked
// as a link and never entered, even if it is swapped in while we work.
bool empty_directory(int dir_fd) noexcept {
  DIR* dir = ::fdopendir(dir_fd);
  if (dir == nullptr) {
    ::close(dir_fd);
    return false;
  }
  bool complete = true;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (::unlinkat(dir_fd, entry->d_name, 0) == 0) continue;
    if (errno != EISDIR && errno != EPERM) {
      complete = false;
      continue;
    }
    int child = ::openat(dir_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      complete = false;
      continue;
    }
    complete = empty_directory(child) && complete;
    if (::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR) != 0) complete = false;
  }
  ::closedir(dir);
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
      struct stat info {};
      if (code != EEXIST || ::stat(prefix.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw OsError("mkdir " + prefix, code);
      }
    }
    if (pos == std::string::npos) return;
  }
}

bool remove_tree(const std::string& path) noexcept {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return ::unlink(path.c_str()) == 0;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool emptied = empty_directory(fd);
  return ::rmdir(path.c_str()) == 0 && emptied;
}

void write_file(const std::string& path, std::string_view bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw OsError("open " + path, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0) {
      if (errno == EINTR) continue;
      const int code = errno;
      ::close(fd);
      throw OsError("write " + path, code);
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0) throw OsError("close " + path, errno);
}

FileKind file_kind(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return FileKind::Missing;
  if (S_ISDIR(info.st_mode)) return FileKind::Directory;
  if (S_ISREG(info.st_mode)) return FileKind::File;
  return FileKind::Other;
}

}  // namespace platform
