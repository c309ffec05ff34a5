/*
 * Turns the error codes of the platform's handle calls into OsError when writing, while reading a
 * file whole reports such errors as no result.
 */
#include "platform/fs.h"

#include <algorithm>
#include <span>

#include "platform/os_error.h"

namespace platform {

void OutputFile::write_all(std::string_view bytes) {
  if (const int code = write_every_byte(file_.get(), bytes); code != 0) {
    throw OsError(std::string(WRITE_CALL) + " " + path_, code);
  }
}

void OutputFile::close() {
  if (const int code = file_.close_reporting(); code != 0) throw OsError(std::string(CLOSE_CALL) + " " + path_, code);
}

void write_file(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.write_all(bytes);
  // Closed by hand so that a failure showing only now still throws.
  file.close();
}

std::optional<std::string> read_file(const std::string& path, std::size_t max_bytes) {
  const FileHandle file = open_regular_file(path);
  if (!file.is_open()) return std::nullopt;
  std::string bytes;
  char buffer[4096];
  try {
    // With a limit of 10, a 10-byte file leaves room to ask for 1 more byte, which finds the end;
    // an 11th byte stops the loop without a result.
    while (bytes.size() <= max_bytes) {
      // Never more than one byte past the limit, however large the file.
      const std::size_t wanted = std::min(sizeof buffer - 1, max_bytes - bytes.size()) + 1;
      const std::size_t got = read_some(file.get(), std::span(buffer, wanted), "");
      if (got == 0) return bytes;
      bytes.append(buffer, got);
    }
  } catch (const OsError&) {
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace platform
