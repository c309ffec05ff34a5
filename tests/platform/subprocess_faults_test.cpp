// A child process seen through the fault library, which also notices calls
// that are made at all.
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/subprocess.h"
#include "tests/support/platform/fault_injection.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {
namespace {

// Once a child has been reaped its id may belong to another process: kill()
// must not even try to signal it.
TEST(ChildProcessFaults, AReapedChildIsNeverSignalled) {
  platform::ChildProcess child = platform::ChildProcess::start(
      {sibling_executable("hook-double"), {}, {{"HOOK_DOUBLE_SCRIPT", "exit 3\n"}}, platform::ChildStdio::Piped});
  EXPECT_EQ(child.wait(), 3u);
  const fault_injection::ScopedFault any_signal("kill", 1, EPERM);
  EXPECT_FALSE(child.kill());
  EXPECT_FALSE(any_signal.fired()) << "a reaped child was signalled";
}

}  // namespace
}  // namespace ssap::testing
