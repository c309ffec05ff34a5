/*
 * Gives a Windows test process damaged standard streams to hand on: a stream can be closed or
 * switched to non-blocking, and run_in_place then starts the program on whatever is left. The
 * signal and open-file functions do nothing here.
 */
#include <windows.h>

#include "tests/support/platform/careless_parent.h"
#include "platform/os_error.h"
#include "platform/subprocess.h"

namespace platform {

struct InheritedSignalsIgnored::Saved {};

InheritedSignalsIgnored::InheritedSignalsIgnored() = default;
InheritedSignalsIgnored::~InheritedSignalsIgnored() = default;

namespace {

constexpr DWORD STANDARD_HANDLES[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

}  // namespace

void block_interruption_signals() {}

void limit_open_files(std::size_t) {}

// The value stays behind as the standard handle, naming nothing.
void close_standard_stream(int fd) {
  ::CloseHandle(::GetStdHandle(STANDARD_HANDLES[fd]));
}

void make_stream_nonblocking(int fd) {
  DWORD mode = PIPE_READMODE_BYTE | PIPE_NOWAIT;
  if (!::SetNamedPipeHandleState(::GetStdHandle(STANDARD_HANDLES[fd]), &mode, nullptr, nullptr)) {
    throw OsError("SetNamedPipeHandleState", static_cast<int>(::GetLastError()));
  }
}

void run_in_place(const std::vector<std::string>& arguments) {
  for (const DWORD which : STANDARD_HANDLES) {
    DWORD flags = 0;
    // A handle that fails this query is no longer open, so its slot becomes null before the child
    // inherits it.
    if (!::GetHandleInformation(::GetStdHandle(which), &flags)) ::SetStdHandle(which, nullptr);
  }
  ChildCommand command;
  command.program = arguments.front();
  command.arguments.assign(arguments.begin() + 1, arguments.end());
  command.stdio = ChildStdio::Inherited;
  // The program runs as a child, and this process ends with the child's exit status.
  ChildProcess child = ChildProcess::start(command);
  ::ExitProcess(child.wait());
}

}  // namespace platform
