// File-system services: exclusive directory creation, recursive deletion that
// stays inside its tree, whole-file writes and existence tests. Paths are
// UTF-8 texts in the platform's native form.
#pragma once

#include <string>
#include <string_view>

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
// touched. Best effort: returns false when something could not be deleted.
bool remove_tree(const std::string& path) noexcept;

// Writes `bytes` to `path`, creating the file or truncating an existing one.
void write_file(const std::string& path, std::string_view bytes);

enum class FileKind { Missing, File, Directory, Other };
// What is at `path`, following a final symbolic link. Throws OsError, naming
// the path, when the system cannot tell.
FileKind file_kind(const std::string& path);

}  // namespace platform
