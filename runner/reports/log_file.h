// The plain-text log of "--logfile": created (or replaced) when a listing or
// run starts, one line written per result as it arrives.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs.h"

namespace ssap {

class LogFile {
 public:
  // Creates or truncates `path` (UTF-8); throws OutputError when it cannot.
  explicit LogFile(const std::string& path);

  // Appends `line` and a line end with one write, so the line is in the file
  // at once; throws OutputError on failure.
  void write_line(std::string_view line);

 private:
  std::string path_;
  platform::OutputFile file_;
};

}  // namespace ssap
