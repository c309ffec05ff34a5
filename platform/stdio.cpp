#include "platform/stdio.h"

#include <cstdio>
#include <mutex>
#include <string>

#include "platform/file_handle.h"
#include "platform/os_error.h"

namespace platform {

namespace {

// Recursive, so that the thread that took hold for good can still write.
std::recursive_mutex& stream_lock(StandardStream stream) {
  static std::recursive_mutex out_lock;
  static std::recursive_mutex err_lock;
  return stream == StandardStream::Output ? out_lock : err_lock;
}

void write_all(StandardStream stream, std::FILE* c_stream, std::string_view what, std::string_view bytes) {
  std::lock_guard<std::recursive_mutex> guard(stream_lock(stream));
  std::fflush(c_stream);
  const NativeHandle handle = standard_handle(stream);
  if (handle == no_handle() || bytes.empty()) return;
  if (const int code = write_text(handle, bytes); code != 0) throw OsError(std::string(WRITE_CALL).append(what), code);
}

// The C library's own lock of a stream, taken for good.
void hold_c_stream(std::FILE* stream) noexcept {
#if defined(_WIN32)
  ::_lock_file(stream);
#else
  ::flockfile(stream);
#endif
}

}  // namespace

void write_stdout(std::string_view bytes) { write_all(StandardStream::Output, stdout, "(stdout)", bytes); }

void write_stderr(std::string_view bytes) { write_all(StandardStream::Error, stderr, "(stderr)", bytes); }

void hold_standard_streams() noexcept {
  // Always standard output before standard error, as nothing else takes both.
  stream_lock(StandardStream::Output).lock();
  stream_lock(StandardStream::Error).lock();
  hold_c_stream(stdout);
  hold_c_stream(stderr);
}

std::string read_standard_input() {
  std::string bytes;
  const NativeHandle input = standard_handle(StandardStream::Input);
  if (input == no_handle()) return bytes;
  char buffer[64 * 1024];
  while (const std::size_t got = read_some(input, buffer, "(stdin)")) bytes.append(buffer, got);
  return bytes;
}

}  // namespace platform
