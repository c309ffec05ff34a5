/*
 * Sends bytes to one path through a function-local OutputFile.
 */
#include "platform/fs.h"
#include "platform/output_file.h"

namespace platform {

void write_file(const std::string& path, std::string_view bytes) {
  OutputFile file(path);
  file.write_all(bytes);
  // Skipped if write_all throws.
  file.close();
}

}  // namespace platform
