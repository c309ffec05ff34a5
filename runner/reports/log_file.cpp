#include "runner/reports/log_file.h"

#include <cerrno>
#include <system_error>

#include "platform/native_path.h"
#include "runner/reports/output.h"

namespace ssap {

namespace {

// The system's reason for the last failure, as ": {reason}"; empty when the
// stream failed without one.
std::string reason_of_last_failure() {
  const int code = errno;
  if (code == 0) return {};
  return ": " + std::generic_category().message(code);
}

}  // namespace

LogFile::LogFile(const std::string& path) : path_(path) {
  errno = 0;
  // Binary: a line end is one LF on every system.
  stream_.open(platform::native_path(path), std::ios::out | std::ios::trunc | std::ios::binary);
  if (!stream_) throw OutputError("could not create the log file " + path_ + reason_of_last_failure());
}

void LogFile::write_line(std::string_view line) {
  errno = 0;
  stream_.write(line.data(), static_cast<std::streamsize>(line.size()));
  stream_.put('\n');
  stream_.flush();
  if (!stream_) throw OutputError("could not write to the log file " + path_ + reason_of_last_failure());
}

}  // namespace ssap
