// Open files, pipe ends and the standard streams at the level of the system:
// the one owner of a descriptor (POSIX) or handle (Windows), and the one loop
// per system that writes every byte and the one that reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace platform {

#if defined(_WIN32)
using NativeHandle = void*;  // a HANDLE
// The system's names of the calls below, for error messages.
inline constexpr std::string_view WRITE_CALL = "WriteFile";
inline constexpr std::string_view READ_CALL = "ReadFile";
inline constexpr std::string_view CLOSE_CALL = "CloseHandle";
#else
using NativeHandle = int;  // a file descriptor
inline constexpr std::string_view WRITE_CALL = "write";
inline constexpr std::string_view READ_CALL = "read";
inline constexpr std::string_view CLOSE_CALL = "close";
#endif

// What the open calls give back on failure (-1, INVALID_HANDLE_VALUE):
// holds nothing.
inline NativeHandle no_handle() noexcept {
#if defined(_WIN32)
  return reinterpret_cast<NativeHandle>(static_cast<std::intptr_t>(-1));
#else
  return -1;
#endif
}

// Closes what it holds when its scope ends. Moved, never copied.
class FileHandle {
 public:
  FileHandle() noexcept : native_(no_handle()) {}
  explicit FileHandle(NativeHandle native) noexcept : native_(native) {}
  FileHandle(FileHandle&& other) noexcept : native_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      native_ = other.release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { close(); }

  bool is_open() const noexcept { return native_ != no_handle(); }
  NativeHandle get() const noexcept { return native_; }
  // Hands the handle to a new owner, such as a directory stream.
  NativeHandle release() noexcept { return std::exchange(native_, no_handle()); }
  // Closes it now; a failure is not reported.
  void close() noexcept { close_reporting(); }
  // Closes it now: 0, or the system's error code when the close failed. The
  // handle is gone either way and a close is never retried (Linux releases
  // the descriptor even then, and a retry could close one that another
  // thread has just been given).
  int close_reporting() noexcept;

 private:
  NativeHandle native_;
};

// Writes every byte of `bytes` to `handle`, retrying partial and interrupted
// writes and waiting for room where a non-blocking pipe (POSIX: O_NONBLOCK;
// Windows: PIPE_NOWAIT) is full: 0, or the system's error code (errno,
// GetLastError) of the write that failed. A write that moves nothing without
// saying it would block fails with EIO (ERROR_WRITE_FAULT).
int write_every_byte(NativeHandle handle, std::string_view bytes) noexcept;

// Whether `code` says that the reading end of a pipe has gone away.
bool reader_gone(int code) noexcept;

// Writes text to `handle` as write_every_byte does, except that a Windows
// console takes it as UTF-16, so that it shows whatever the console's code
// page. Throws std::bad_alloc when the text cannot be converted.
int write_text(NativeHandle handle, std::string_view text);

// Reads what there is, up to `buffer.size()` bytes, waiting for at least
// one and retrying interrupted reads; 0 is the end of input, a pipe whose
// writer has gone away included. Throws OsError naming READ_CALL followed by
// `what`.
std::size_t read_some(NativeHandle handle, std::span<char> buffer, std::string_view what);

enum class StandardStream { Input, Output, Error };

// The handle of one of this process's standard streams, not owned; nothing
// (a closed FileHandle's no_handle()) when the process has no such stream
// (Windows: a null standard handle). Throws OsError when the system cannot
// tell.
NativeHandle standard_handle(StandardStream stream);

}  // namespace platform
