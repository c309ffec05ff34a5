#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>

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

bool remove_entry(const std::wstring& path, bool listed_as_directory);

// Deletes everything in the directory open as `directory`. The listing comes
// from the handle itself, so it is the directory we hold and no other.
bool remove_children(HANDLE directory, const std::wstring& path) {
  constexpr DWORD BUFFER_BYTES = 64 * 1024;
  const auto buffer = std::make_unique<std::byte[]>(BUFFER_BYTES);
  bool complete = true;
  FILE_INFO_BY_HANDLE_CLASS batch = FileFullDirectoryRestartInfo;
  for (;;) {
    if (!::GetFileInformationByHandleEx(directory, batch, buffer.get(), BUFFER_BYTES)) {
      return ::GetLastError() == ERROR_NO_MORE_FILES && complete;
    }
    batch = FileFullDirectoryInfo;
    for (std::size_t offset = 0;;) {
      const auto* info = reinterpret_cast<const FILE_FULL_DIR_INFO*>(buffer.get() + offset);
      const std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") {
        const bool is_directory = (info->FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                  (info->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        complete = remove_entry(path + L"\\" + std::wstring(name), is_directory) && complete;
      }
      if (info->NextEntryOffset == 0) break;
      offset += info->NextEntryOffset;
    }
  }
}

// Deletes the entry at `path` and, for a real directory, everything in it.
// The entry is opened without following a reparse point, so a symbolic link
// or junction is deleted as itself and never entered. A directory is held
// open without delete sharing while it is emptied, so nobody can swap it for
// a link under our feet; deletion goes through the same handle.
bool remove_entry(const std::wstring& path, bool listed_as_directory) {
  const DWORD access =
      DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | (listed_as_directory ? FILE_LIST_DIRECTORY : 0);
  FileHandle entry(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!entry.is_open()) {
    const DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  FILE_BASIC_INFO basic{};
  if (!::GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &basic, sizeof basic)) return false;
  // A read-only entry refuses deletion.
  if ((basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
    basic.FileAttributes &= ~static_cast<DWORD>(FILE_ATTRIBUTE_READONLY);
    if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!::SetFileInformationByHandle(entry.get(), FileBasicInfo, &basic, sizeof basic)) return false;
  }
  bool complete = true;
  const bool real_directory = (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                              (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  if (real_directory) {
    // Listed as something else and turned into a directory since: we did
    // not ask for the right to list it.
    if (!listed_as_directory) return false;
    complete = remove_children(entry.get(), path);
  }
  FILE_DISPOSITION_INFO disposition{};
  disposition.DeleteFile = TRUE;
  return ::SetFileInformationByHandle(entry.get(), FileDispositionInfo, &disposition, sizeof disposition) &&
         complete;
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
    return remove_entry(root, (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                                  (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0);
  } catch (...) {
    return false;  // out of memory for a path or the listing buffer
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
