#include <cstdio>
#include <mutex>

#include "platform/stdio.h"
#include "platform/stdio_native.h"

namespace platform {

namespace {

using native_stdio::Stream;

// Recursive, so that the thread that took hold for good can still write.
std::recursive_mutex& stream_lock(Stream stream) {
  static std::recursive_mutex out_lock;
  static std::recursive_mutex err_lock;
  return stream == Stream::Output ? out_lock : err_lock;
}

void write_all(Stream stream, std::FILE* c_stream, std::string_view bytes) {
  std::lock_guard<std::recursive_mutex> guard(stream_lock(stream));
  std::fflush(c_stream);
  native_stdio::write(stream, bytes);
}

}  // namespace

void write_stdout(std::string_view bytes) { write_all(Stream::Output, stdout, bytes); }

void write_stderr(std::string_view bytes) { write_all(Stream::Error, stderr, bytes); }

void hold_standard_streams() noexcept {
  // Always standard output before standard error, as nothing else takes both.
  stream_lock(Stream::Output).lock();
  stream_lock(Stream::Error).lock();
  native_stdio::hold_c_streams();
}

}  // namespace platform
