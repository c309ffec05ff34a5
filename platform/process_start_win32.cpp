#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <initializer_list>

#include "platform/process_start.h"

namespace platform {

namespace {

// A standard handle that names no handle at all (the parent closed it, or
// passed one that it did not let this process inherit) would be taken over by
// the next handle that this process opens with the same value. The null
// device, read-only, takes its place: reading gives the end of input, and a
// write fails as a write to the invalid handle did. No handle at all (null)
// is a process without that stream, and stays so.
void occupy_invalid_standard_handles() {
  for (const DWORD which : {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE}) {
    const HANDLE handle = ::GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) continue;
    ::SetLastError(NO_ERROR);
    if (::GetFileType(handle) != FILE_TYPE_UNKNOWN || ::GetLastError() != ERROR_INVALID_HANDLE) continue;
    const HANDLE placeholder = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (placeholder != INVALID_HANDLE_VALUE) ::SetStdHandle(which, placeholder);
  }
}

}  // namespace

void prepare_process() {
  occupy_invalid_standard_handles();
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
}

// Every thread allocates from the process heap already.
void share_one_heap() {}

}  // namespace platform
