/*
 * Builds a junction in two steps: it creates an empty directory at `link`, then attaches reparse
 * data naming the target. If the second step fails, the directory is removed again, so a false
 * result leaves no half-made link.
 */
#include <windows.h>
#include <winioctl.h>

#include <cstring>

#include "platform/wide_win32.h"
#include "tests/support/platform/dir_link.h"

namespace platform {

namespace {

// The mount-point reparse data that makes a directory a junction: the
// target in NT form ("\??\C:\...") followed by an empty print name.
struct JunctionData {
  DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  WORD data_length = 0;  // everything after `reserved`
  WORD reserved = 0;
  WORD substitute_offset = 0;
  WORD substitute_length = 0;
  WORD print_offset = 0;
  WORD print_length = 0;
  wchar_t names[MAXIMUM_REPARSE_DATA_BUFFER_SIZE / sizeof(wchar_t) - 8] = {};
};
// The 8 bytes that data_length leaves out: tag, data_length and reserved.
constexpr std::size_t HEADER_BYTES = offsetof(JunctionData, substitute_offset);
constexpr std::size_t NAME_FIELD_BYTES = offsetof(JunctionData, names) - HEADER_BYTES;

}  // namespace

bool make_dir_link(const std::string& target, const std::string& link) {
  const std::wstring substitute = L"\\??\\" + widen(target);
  JunctionData data;
  // Room for both names and their terminating NULs.
  if (substitute.size() + 2 > std::size(data.names)) return false;
  std::memcpy(data.names, substitute.data(), substitute.size() * sizeof(wchar_t));
  data.substitute_length = static_cast<WORD>(substitute.size() * sizeof(wchar_t));
  // The print name starts after the substitute's NUL. For C:\a the substitute has 8 characters, so
  // its length is 16 bytes, print_offset is 18 and data_length is 8 + 18 + 2 = 28.
  data.print_offset = static_cast<WORD>(data.substitute_length + sizeof(wchar_t));
  data.data_length = static_cast<WORD>(NAME_FIELD_BYTES + data.print_offset + sizeof(wchar_t));

  const std::wstring wide_link = widen(link);
  if (!::CreateDirectoryW(wide_link.c_str(), nullptr)) return false;
  // Without the open-reparse-point flag, a reparse point would be followed; backup semantics are
  // needed to open a directory.
  HANDLE handle = ::CreateFileW(wide_link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD returned = 0;
    made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, &data, static_cast<DWORD>(HEADER_BYTES + data.data_length),
                             nullptr, 0, &returned, nullptr) != 0;
    ::CloseHandle(handle);
  }
  if (!made) ::RemoveDirectoryW(wide_link.c_str());
  return made;
}

}  // namespace platform
