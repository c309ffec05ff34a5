/*
 * Keeps one file handle, stored as an integer, from construction until close or the destructor
 * gives it up, and writes to it in pieces without a buffer of its own.
 */
#include <windows.h>

#include <algorithm>
#include <utility>

#include "platform/os_error.h"
#include "platform/output_file.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

HANDLE handle_of(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }

}  // namespace

// No security attributes: the handle is not inheritable.
OutputFile::OutputFile(const std::string& path)
    : path_(path),
      native_(reinterpret_cast<std::intptr_t>(::CreateFileW(widen(path).c_str(), GENERIC_WRITE,
                                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))) {
  if (handle_of(native_) == INVALID_HANDLE_VALUE) {
    throw OsError("CreateFileW " + path, static_cast<int>(::GetLastError()));
  }
}

OutputFile::~OutputFile() {
  if (native_ != CLOSED) ::CloseHandle(handle_of(native_));
}

void OutputFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    // WriteFile counts in 32 bits, so the cast would cut a larger size; 2.5 GiB goes out as 1, 1
    // and 0.5 GiB.
    const auto piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!::WriteFile(handle_of(native_), bytes.data(), piece, &written, nullptr)) {
      throw OsError("WriteFile " + path_, static_cast<int>(::GetLastError()));
    }
    bytes.remove_prefix(written);
  }
}

void OutputFile::close() {
  // Marked closed before the result is known, so that the destructor does not close the handle a
  // second time when this throws.
  if (!::CloseHandle(handle_of(std::exchange(native_, CLOSED)))) {
    throw OsError("CloseHandle " + path_, static_cast<int>(::GetLastError()));
  }
}

}  // namespace platform
