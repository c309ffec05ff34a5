// A private directory for one test's files, deleted with everything in it
// when the test ends.
#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "platform/fs.h"
#include "platform/system.h"

namespace ssap::testing {

class ScratchDir {
 public:
  ScratchDir() {
    static std::atomic<int> counter{0};
    path_ = platform::join_path(platform::temp_dir(), "console-report-" + std::to_string(platform::process_id()) +
                                                          "-" + std::to_string(counter++));
    platform::create_dirs(path_);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() { platform::remove_tree(path_); }

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return platform::join_path(path_, name); }

 private:
  std::string path_;
};

}  // namespace ssap::testing
