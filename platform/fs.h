// File-system services: exclusive directory creation, recursive deletion that
// stays inside its tree, files written as they go (a log) or whole, small
// files read whole, and existence tests. Paths are UTF-8 texts in the
// platform's native form. Like every file the platform layer opens, these
// are never passed on to a child process (close-on-exec on POSIX, not
// inheritable on Windows).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_handle.h"

namespace platform {

enum class CreateDirResult { Created, AlreadyExists };

// Creates `path` as one new directory (its parent must exist). Reports
// AlreadyExists when an entry of that name is there already (or the system
// calls the name an address in use); throws OsError, naming the path, for any
// other failure. With `owner_only` the directory is private to its owner on
// POSIX (mode 0700); Windows keeps the default security of the parent.
CreateDirResult create_dir_exclusive(const std::string& path, bool owner_only);

// Creates `path` and every missing parent; existing directories are fine.
// Throws OsError naming the call that failed and the path.
void create_dirs(const std::string& path);

// Deletes `path` and everything below it. Symbolic links and junctions are
// removed as entries and never followed, so nothing outside the tree is
// touched; permissions (POSIX) and the read-only attribute (Windows) that
// stand in the way are taken back. Whatever the depth and width of the
// tree, it takes no recursion, at most 17 descriptors or handles and memory
// for the listings of 16 directories (`path` among them): a directory found
// 16 levels below `path` is moved up into it under a fresh name and emptied
// from there.
// Each entry is reached through its parent alone (on Windows by a path, in
// the long-path form, of at most 16 names below `path`), so the work grows
// with the size of the tree. Best effort: returns false when something
// could not be deleted.
bool remove_tree(const std::string& path) noexcept;

// A file that this process writes as it goes, such as a log.
class OutputFile {
 public:
  // Creates `path`, or empties the file that is there. Throws OsError
  // naming the call and the path.
  explicit OutputFile(const std::string& path);

  // Writes every byte, straight to the system. Throws OsError naming the
  // call and the path.
  void write_all(std::string_view bytes);

  // Closes the file now, reporting a failure that shows only then (a write
  // that a network file system could not complete, say). Throws OsError.
  void close();

 private:
  std::string path_;
  FileHandle file_;
};

// Writes `bytes` to `path`, creating the file or truncating an existing one.
// Throws OsError naming the call and the path.
void write_file(const std::string& path, std::string_view bytes);

// Opens the regular file at `path` for reading; closed when there is no
// such file, it cannot be opened, or it is something else (a device or a
// pipe could block the reader, and opening a FIFO does not wait for a
// writer).
FileHandle open_regular_file(const std::string& path);

// The bytes of the regular file at `path`, such as a terminal description,
// or nothing when there is no such file, it cannot be read, or it holds more
// than `max_bytes`: such a file is not what the caller looks for, and at
// most one byte past the limit is read to tell.
std::optional<std::string> read_file(const std::string& path, std::size_t max_bytes);

enum class FileKind { Missing, File, Directory, Other };
// What is at `path`, following a final symbolic link. Throws OsError, naming
// the path, when the system cannot tell.
FileKind file_kind(const std::string& path);

}  // namespace platform
