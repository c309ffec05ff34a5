#include "runner/reports/log_file.h"

#include "platform/os_error.h"
#include "runner/reports/output.h"

namespace ssap {

namespace {

// Binary: a line end is one LF on every system. Never inherited by the hook
// tool or any other child.
platform::OutputFile create(const std::string& path) {
  try {
    return platform::OutputFile(path);
  } catch (const platform::OsError& error) {
    throw OutputError("could not create the log file " + path + ": " + platform::error_text(error.code()));
  }
}

}  // namespace

LogFile::LogFile(const std::string& path) : path_(path), file_(create(path)) {}

void LogFile::write_line(std::string_view line) {
  std::string bytes;
  bytes.reserve(line.size() + 1);
  bytes.append(line);
  bytes.push_back('\n');
  try {
    file_.write_all(bytes);
  } catch (const platform::OsError& error) {
    throw OutputError("could not write to the log file " + path_ + ": " + platform::error_text(error.code()));
  }
}

}  // namespace ssap
