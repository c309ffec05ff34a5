#include "tests/support/scratch_dir.h"

#include <atomic>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/system.h"

namespace ssap::testing {

ScratchDir::ScratchDir() {
  // Tests of one program may run at once on several threads, and programs
  // side by side; the counter and the process id keep their names apart,
  // and exclusive creation never reuses what something else left behind.
  // Default permissions, so that a test's child that runs as another user
  // can reach what the test hands it.
  static std::atomic<unsigned> counter{0};
  std::string base = platform::temp_dir();
  if (!platform::is_absolute_path(base)) base = platform::join_path(platform::current_dir(), base);
  const std::string stem = "ssap-test-" + std::to_string(platform::process_id()) + "-";
  do {
    path_ = platform::join_path(base, stem + std::to_string(counter++));
  } while (platform::create_dir_exclusive(path_, false) != platform::CreateDirResult::Created);
}

ScratchDir::~ScratchDir() { platform::remove_tree(path_); }

std::string ScratchDir::file(std::string_view name) const { return platform::join_path(path_, name); }

}  // namespace ssap::testing
