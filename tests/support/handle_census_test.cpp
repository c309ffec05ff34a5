// The probes that the tests of child processes count on to find nothing:
// each finds what a careless parent leaves, so that finding nothing means
// something.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/build_target.h"
#include "platform/fs.h"
#include "tests/support/platform/careless_parent.h"
#include "tests/support/platform/handle_census.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

const bool WINDOWS = platform::target_system() == "windows";

TEST(HandleCensus, FindsAFileHeldOpenTheCarelessWayWhileItIsOpen) {
  const ScratchDir directory;
  const std::string bait_path = directory.file("bait");
  platform::write_file(bait_path, "x");
  const std::vector<std::string> before = platform::handles_beyond_standard_streams();
  std::vector<std::string> found;
  {
    const platform::CarelessFile bait(bait_path);
    const std::vector<std::string> during = platform::handles_beyond_standard_streams();
    std::copy_if(during.begin(), during.end(), std::back_inserter(found), [&](const std::string& line) {
      return std::find(before.begin(), before.end(), line) == before.end();
    });
  }
  ASSERT_EQ(found.size(), 1u) << "the census missed a file held open for children to inherit";
  // Windows describes a handle by its value and type alone.
  if (!WINDOWS) {
    EXPECT_TRUE(found.front().ends_with("/bait")) << found.front();
  }
  EXPECT_EQ(platform::handles_beyond_standard_streams(), before);
}

TEST(HandleCensus, FindsTheInheritedSignalsWhileTheyAreIgnored) {
  const std::vector<std::string> before = platform::ignored_signals();
  std::optional<platform::InheritedSignalsIgnored> careless(std::in_place);
  const std::vector<std::string> inherited_ones =
      WINDOWS ? std::vector<std::string>{} : std::vector<std::string>{"SIGCHLD", "SIGPIPE"};
  EXPECT_EQ(platform::ignored_signals(), inherited_ones);
  careless.reset();
  EXPECT_EQ(platform::ignored_signals(), before);
}

}  // namespace
}  // namespace ssap::testing
