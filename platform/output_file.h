// A file that this process writes as it goes, such as a log. Like every file
// the platform layer opens, it is never passed on to a child process
// (close-on-exec on POSIX, not inheritable on Windows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

class OutputFile {
 public:
  // Creates `path` (UTF-8), or empties the file that is there. Throws
  // OsError naming the call and the path.
  explicit OutputFile(const std::string& path);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  // Writes every byte, straight to the system. Throws OsError naming the
  // call and the path.
  void write_all(std::string_view bytes);

  // Closes the file now, reporting a failure that shows only then (a write
  // that a network file system could not complete, say). Throws OsError.
  void close();

 private:
  static constexpr std::intptr_t CLOSED = -1;
  std::string path_;
  std::intptr_t native_;
};

}  // namespace platform
