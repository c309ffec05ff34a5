#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

int last_error() { return static_cast<int>(::GetLastError()); }

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// The "\\?\" form of an absolute path, which lifts the MAX_PATH limit for
// deep trees. Other paths are left alone: the prefix turns off the
// normalisation they rely on.
std::wstring long_form(const std::string& path) {
  std::wstring wide = widen(path);
  const bool drive = wide.size() >= 3 && wide[1] == L':' && is_separator(wide[2]);
  const bool unc = wide.size() >= 3 && is_separator(wide[0]) && is_separator(wide[1]) && wide[2] != L'?' &&
                   wide[2] != L'.';
  if (!drive && !unc) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  if (drive) return L"\\\\?\\" + wide;
  return L"\\\\?\\UNC\\" + wide.substr(2);
}

// How many directories the deletion holds open at once, the top of the tree
// included; one found below the deepest of them is moved up into the top
// and emptied from there. So handles and memory stay bounded, and the path
// that opens an entry runs through at most this many directories below the
// top, whatever the depth.
constexpr std::size_t OPEN_LEVELS = 16;
// Fresh names tried for a directory moved up, against entries that took
// them before; then it is left where it is.
constexpr int NAMES_PER_MOVE = 8;
// One batch of a listing: room for 25 entries of the longest name.
constexpr DWORD BATCH_BYTES = 16 * 1024;
constexpr std::size_t NO_BATCH = static_cast<std::size_t>(-1);

// Opens the entry at `path` for deletion without following a reparse point,
// so a symbolic link or junction is deleted as itself and never entered. No
// delete sharing: while we hold it, nobody can swap it for a link.
FileHandle open_for_deletion(const std::wstring& path, DWORD access) {
  return FileHandle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

constexpr DWORD DELETION_ACCESS = DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES;

enum class EntryKind { Unknown, Directory, Other };

// Takes the read-only attribute, which refuses deletion, off the entry, and
// tells whether it is a real directory (not a link).
EntryKind make_deletable(HANDLE entry) {
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic)) return EntryKind::Unknown;
  if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic)) return EntryKind::Unknown;
  }
  const bool directory = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                         (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  return directory ? EntryKind::Directory : EntryKind::Other;
}

// Marks the entry for deletion when its last handle closes; a directory
// must be empty.
bool delete_on_close(HANDLE entry) {
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition);
}

// Moves the directory open as `directory` into the directory `top` under a
// fresh name. A rename goes through the handle: an entry swapped for a link
// is never what moves.
bool move_up(HANDLE directory, const std::wstring& top, std::uint64_t& names_used) {
  for (int attempt = 0; attempt < NAMES_PER_MOVE; ++attempt) {
    const std::wstring target = top + L"\\.moved-" + std::to_wstring(names_used++);
    const std::size_t name_bytes = target.size() * sizeof(wchar_t);
    const std::size_t size = offsetof(FILE_RENAME_INFO, FileName) + name_bytes + sizeof(wchar_t);
    const auto buffer = std::make_unique<std::byte[]>(size);
    auto* rename = new (buffer.get()) FILE_RENAME_INFO{};
    rename->FileNameLength = static_cast<DWORD>(name_bytes);
    std::memcpy(buffer.get() + offsetof(FILE_RENAME_INFO, FileName), target.c_str(), name_bytes + sizeof(wchar_t));
    if (::SetFileInformationByHandle(directory, FileRenameInfo, rename, static_cast<DWORD>(size))) return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) return false;
  }
  return false;
}

// A directory being emptied: its handle, the path it was opened by, and the
// batch of its listing that is not taken yet. The listing comes from the
// handle itself, so it is the directory we hold and no other.
struct Level {
  FileHandle directory;
  std::wstring path;
  std::unique_ptr<std::byte[]> batch = std::make_unique<std::byte[]>(BATCH_BYTES);
  std::size_t next = NO_BATCH;  // offset of the next entry in the batch
  FILE_INFO_BY_HANDLE_CLASS listing = FileFullDirectoryRestartInfo;

  // The next entry, or null at the end of the listing or when it cannot be
  // read. Valid until the next call.
  const FILE_FULL_DIR_INFO* next_entry() {
    if (next == NO_BATCH) {
      if (!::GetFileInformationByHandleEx(directory.get(), listing, batch.get(), BATCH_BYTES)) return nullptr;
      listing = FileFullDirectoryInfo;
      next = 0;
    }
    const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(batch.get() + next);
    next = info->NextEntryOffset == 0 ? NO_BATCH : next + info->NextEntryOffset;
    return info;
  }
};

// The top of the tree, opened for listing and not for deleting: a rename
// into a directory opens it with read and write sharing only, which a
// handle that may delete it would refuse. Closed when it is not a real
// directory (a link swapped in, say).
FileHandle open_top(const std::wstring& path) {
  FileHandle top = open_for_deletion(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES);
  if (top.is_open() && make_deletable(top.get()) != EntryKind::Directory) top.close();
  return top;
}

// Empties the directory `top`, without recursion. A pass over the top that
// moved directories up into it is followed by another, through a handle
// opened anew, as the listing need not show entries added behind it, not
// even after a restart (Wine lists what the handle saw first); each move
// brings everything below it up by OPEN_LEVELS - 1 levels, so the passes
// end. What could not be deleted shows when the top is deleted.
void empty_tree(const std::wstring& top) {
  std::vector<Level> levels;
  levels.reserve(OPEN_LEVELS);
  std::uint64_t names_used = 0;
  for (bool moved_up = true; moved_up;) {
    moved_up = false;
    FileHandle listed = open_top(top);
    if (!listed.is_open()) return;
    levels.push_back(Level{std::move(listed), top});
    while (!levels.empty()) {
      Level& level = levels.back();
      const FILE_FULL_DIR_INFO* const info = level.next_entry();
      if (info == nullptr) {
        if (levels.size() > 1) delete_on_close(level.directory.get());
        levels.pop_back();
        continue;
      }
      const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name == L"." || name == L"..") continue;
      const bool listed_as_directory = (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                       (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      std::wstring path = level.path + L"\\" + std::wstring(name);
      FileHandle entry = open_for_deletion(path, DELETION_ACCESS | (listed_as_directory ? FILE_LIST_DIRECTORY : 0));
      if (!entry.is_open()) continue;
      const EntryKind kind = make_deletable(entry.get());
      if (kind == EntryKind::Unknown) continue;
      // An entry listed as something else and turned into a directory since
      // was not opened for listing; unless it is empty, it stays.
      if (kind == EntryKind::Other || !listed_as_directory) {
        delete_on_close(entry.get());
      } else if (levels.size() < OPEN_LEVELS) {
        levels.push_back(Level{std::move(entry), std::move(path)});
      } else {
        moved_up = move_up(entry.get(), top, names_used) || moved_up;
      }
    }
  }
}

// Throws OsError when the attributes cannot be read.
bool is_directory(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw OsError("GetFileAttributesW " + narrow(path), last_error());
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Length of the part of `path` that names a root and cannot be created:
// "C:\", "\\server\share\" or nothing.
std::size_t root_length(std::wstring_view path) {
  if (path.size() >= 3 && path[1] == L':' && is_separator(path[2])) return 3;
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    std::size_t separators = 0;
    for (std::size_t i = 2; i < path.size(); ++i) {
      if (is_separator(path[i]) && ++separators == 2) return i + 1;
    }
    return path.size();
  }
  return 0;
}

}  // namespace

CreateDirResult create_dir_exclusive(const std::string& path, [[maybe_unused]] bool owner_only) {
  if (::CreateDirectoryW(widen(path).c_str(), nullptr)) return CreateDirResult::Created;
  const int code = last_error();
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return CreateDirResult::AlreadyExists;
  throw OsError("CreateDirectoryW " + path, code);
}

void create_dirs(const std::string& path) {
  const std::wstring wide = widen(path);
  const std::size_t root = root_length(wide);
  for (std::size_t pos = root; pos <= wide.size(); ++pos) {
    if (pos < wide.size() && !is_separator(wide[pos])) continue;
    if (pos == 0 || pos <= root || is_separator(wide[pos - 1])) continue;
    const std::wstring prefix = wide.substr(0, pos);
    if (!::CreateDirectoryW(prefix.c_str(), nullptr)) {
      const int code = last_error();
      if (code != ERROR_ALREADY_EXISTS || !is_directory(prefix)) {
        throw OsError("CreateDirectoryW " + narrow(prefix), code);
      }
    }
  }
}

bool remove_tree(const std::string& path) noexcept {
  try {
    const std::wstring root = long_form(path);
    const DWORD attributes = ::GetFileAttributesW(root.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = ::GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      try {
        empty_tree(root);
      } catch (...) {
        // Out of memory for a path or a batch: what is left keeps the top
        // from going.
      }
    }
    // A directory goes only once nothing is left in it.
    const FileHandle entry = open_for_deletion(root, DELETION_ACCESS);
    return entry.is_open() && make_deletable(entry.get()) != EntryKind::Unknown && delete_on_close(entry.get());
  } catch (...) {
    return false;  // out of memory for the path
  }
}

// No security attributes: the handle is not inheritable.
OutputFile::OutputFile(const std::string& path)
    : path_(path),
      file_(::CreateFileW(widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr)) {
  if (!file_.is_open()) throw OsError("CreateFileW " + path, last_error());
}

// A directory does not open without backup semantics.
FileHandle open_regular_file(const std::string& path) {
  FileHandle file(::CreateFileW(widen(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.is_open() && ::GetFileType(file.get()) != FILE_TYPE_DISK) file.close();
  return file;
}

FileKind file_kind(const std::string& path) {
  // Opening without FILE_FLAG_OPEN_REPARSE_POINT follows a final link.
  const std::wstring wide = widen(path);
  FileHandle entry(::CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!entry.is_open()) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME) {
      return FileKind::Missing;
    }
    // Something held open without sharing (a page file, say) still exists.
    return is_directory(wide) ? FileKind::Directory : FileKind::File;
  }
  if (::GetFileType(entry.get()) != FILE_TYPE_DISK) return FileKind::Other;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(entry.get(), &info)) return FileKind::Other;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? FileKind::Directory : FileKind::File;
}

}  // namespace platform
