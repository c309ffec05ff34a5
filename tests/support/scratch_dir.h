// A private directory for one test's files, deleted with everything in it
// when the test ends.
#pragma once

#include <string>
#include <string_view>

namespace ssap::testing {

class ScratchDir {
 public:
  // A fresh directory under the temporary directory, named after this
  // process; its path is absolute even when TMPDIR is relative. Throws
  // platform::OsError when it cannot be made.
  ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir();

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string file(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace ssap::testing
