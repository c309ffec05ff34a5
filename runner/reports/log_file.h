// The plain-text log of "--logfile": created (or replaced) when a listing or
// run starts, one line written per result as it arrives.
#pragma once

#include <fstream>
#include <string>
#include <string_view>

namespace ssap {

class LogFile {
 public:
  // Creates or truncates `path` (UTF-8); throws OutputError when it cannot.
  explicit LogFile(const std::string& path);

  // Appends `line` and a line end, flushed; throws OutputError on failure.
  void write_line(std::string_view line);

 private:
  std::string path_;
  std::ofstream stream_;
};

}  // namespace ssap
