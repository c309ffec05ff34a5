#include "runner/log_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "runner/output.h"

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
  // Built from char8_t so that the path is read as UTF-8 on every system,
  // Windows included, whatever the process's code page.
  const std::filesystem::path native(std::u8string_view(reinterpret_cast<const char8_t*>(path.data()), path.size()));
  errno = 0;
  // Binary: a line end is one LF on every system.
  stream_.open(native, std::ios::out | std::ios::trunc | std::ios::binary);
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
