// What a process inherited beyond its three standard streams, for the tests
// that check that a child gets nothing else of its parent, and a crash on
// demand. Only the tests and the test doubles link this.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/build_target.h"

namespace platform {

// What a child started now would inherit beyond the standard streams: the
// descriptors above 2 without close-on-exec (POSIX), or the inheritable
// handles other than the standard ones (Windows), each described in one line.
// Called first thing in a fresh child, this is what the parent leaked into it.
std::vector<std::string> handles_beyond_standard_streams();

// Of the signals whose disposition and blocking a child inherits and that the
// program relies on, the ended-child, the broken-pipe and the four
// interruption signals, the names of those that this process ignores
// ("SIGCHLD", "SIGPIPE", "SIGINT", ...) and of those that the calling thread
// blocks; none on Windows.
std::vector<std::string> ignored_signals();
std::vector<std::string> blocked_signals();

// A file held open the careless way, as code unaware of child processes
// opens one: without close-on-exec (POSIX), or inheritable (Windows).
class CarelessFile {
 public:
  // Throws OsError when the file cannot be opened.
  explicit CarelessFile(const std::string& path);
  CarelessFile(const CarelessFile&) = delete;
  CarelessFile& operator=(const CarelessFile&) = delete;
  ~CarelessFile();

 private:
  long long native_;
};

// Ends this process with a memory access violation (POSIX: the segmentation
// fault signal; Windows: status C0000005), past any crash handler or
// debugger.
[[noreturn]] void crash_with_access_violation();

// Windows' status for a memory access violation.
inline constexpr std::uint32_t ACCESS_VIOLATION_STATUS = 0xC0000005u;
// The exit status a parent sees of a child that crash_with_access_violation
// ended; on POSIX, 128 plus the segmentation fault signal's number.
inline constexpr std::uint32_t CRASH_EXIT_STATUS = target_system() == "windows" ? ACCESS_VIOLATION_STATUS : 128u + 11u;

}  // namespace platform
