// A child process seen through the fault library, which also notices calls
// that are made at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/fs.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/fault_injection.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

// A lone child that wait() has seen end leaves nothing to end: kill() must
// not even try to signal it. A child still running is signalled, which
// shows that the library sees the call.
TEST(ChildProcessFaults, AReapedChildIsNeverSignalled) {
  platform::ChildProcess running = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "read-stdin\n"}}, platform::ChildStdio::Piped});
  {
    const fault_injection::ScopedFault refused("kill", 1, EPERM);
    EXPECT_FALSE(running.kill());
    EXPECT_TRUE(refused.fired()) << "kill() never reached the system";
  }
  running.take_stdin().close();
  EXPECT_EQ(running.wait(), 0u);

  platform::ChildProcess child = platform::ChildProcess::start(
      {hook_double_path(), {}, {{"HOOK_DOUBLE_SCRIPT", "exit 3\n"}}, platform::ChildStdio::Piped});
  EXPECT_EQ(child.wait(), 3u);
  const fault_injection::ScopedFault any_signal("kill", 1, EPERM);
  EXPECT_FALSE(child.kill());
  EXPECT_FALSE(any_signal.fired()) << "an ended child was signalled";
}

// A write that a signal interrupts before it wrote anything is made again:
// the child gets every byte.
TEST(ChildProcessFaults, AnInterruptedWriteToAChildIsRetried) {
  const ScratchDir directory;
  const std::string report_path = directory.file("report");
  platform::ChildProcess child = platform::ChildProcess::start(
      {hook_double_path(),
       {},
       {{"HOOK_DOUBLE_SCRIPT", "read-stdin\nreport " + hook_double::escape(report_path) + "\n"}},
       platform::ChildStdio::Piped});
  platform::PipeEnd input = child.take_stdin();
  {
    const fault_injection::ScopedFault interrupted("write", 1, EINTR);
    EXPECT_TRUE(input.write_all("every byte"));
    EXPECT_TRUE(interrupted.fired());
  }
  input.close();
  EXPECT_EQ(child.wait(), 0u);
  EXPECT_EQ(read_report(report_path).stdin_bytes, "every byte");
}

}  // namespace
}  // namespace ssap::testing
