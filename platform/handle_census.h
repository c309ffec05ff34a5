// What a process inherited beyond its three standard streams, for the tests
// that check that a child gets nothing else of its parent. Built as a library
// of its own that the program does not link.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Descriptors above 2 (POSIX), or inheritable handles other than the standard
// ones (Windows), that this process holds, each described in one line. Called
// first thing in a fresh child, this is what the parent leaked into it.
std::vector<std::string> handles_beyond_standard_streams();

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

}  // namespace platform
