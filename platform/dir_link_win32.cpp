#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <vector>

#include "platform/dir_link.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

void put_word(std::vector<unsigned char>& buffer, std::size_t offset, std::size_t value) {
  const auto word = static_cast<WORD>(value);
  std::memcpy(buffer.data() + offset, &word, sizeof word);
}

// The mount-point reparse data that makes a directory a junction: a
// header, then the target in NT form ("\??\C:\...") and an empty print name.
std::vector<unsigned char> junction_data(const std::wstring& target) {
  const std::wstring substitute = L"\\??\\" + target;
  const std::size_t substitute_bytes = substitute.size() * sizeof(wchar_t);
  constexpr std::size_t kHeader = 8;       // tag, data length, reserved
  constexpr std::size_t kNameFields = 8;   // offsets and lengths of the two names
  const std::size_t data_length = kNameFields + substitute_bytes + 2 * sizeof(wchar_t);
  std::vector<unsigned char> buffer(kHeader + data_length, 0);
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(buffer.data(), &tag, sizeof tag);
  put_word(buffer, 4, data_length);
  put_word(buffer, 8, 0);                                     // substitute name offset
  put_word(buffer, 10, substitute_bytes);                     // substitute name length
  put_word(buffer, 12, substitute_bytes + sizeof(wchar_t));   // print name offset
  put_word(buffer, 14, 0);                                    // print name length
  std::memcpy(buffer.data() + kHeader + kNameFields, substitute.data(), substitute_bytes);
  return buffer;
}

}  // namespace

bool make_dir_link(const std::string& target, const std::string& link) {
  const std::wstring wide_link = widen(link);
  if (!::CreateDirectoryW(wide_link.c_str(), nullptr)) return false;
  HANDLE handle = ::CreateFileW(wide_link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  bool made = false;
  if (handle != INVALID_HANDLE_VALUE) {
    std::vector<unsigned char> data = junction_data(widen(target));
    DWORD returned = 0;
    made = ::DeviceIoControl(handle, FSCTL_SET_REPARSE_POINT, data.data(), static_cast<DWORD>(data.size()), nullptr,
                             0, &returned, nullptr) != 0;
    ::CloseHandle(handle);
  }
  if (!made) ::RemoveDirectoryW(wide_link.c_str());
  return made;
}

}  // namespace platform
