// The whole program against a hook double that hangs, ended from outside:
// the job object that holds the hook tool ends it with the program.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/process_probe.h"
#include "tests/support/read_back.h"

namespace ssap::testing {
namespace {

TEST(Runner, ARunnerEndedFromOutsideTakesItsHookToolWithIt) {
  const SandboxHome scratch = SandboxHome::create();
  const std::string report = platform::join_path(scratch.path(), "report");
  const std::string started = platform::join_path(scratch.path(), "started");
  // The tool starts a process of its own as well, which the job holds too.
  const std::vector<platform::EnvChange> env = {
      {tool_location_variable(), hook_double_path()},
      {runner_wrapper_variable(), std::nullopt},
      {"HOOK_DOUBLE_SCRIPT", script({"linger 600000", "report " + hook_double::escape(report),
                                     "mkdir " + hook_double::escape(started), "sleep 600000"})},
      {"SCENARIO_THREADS", std::nullopt},
      {"TMP", scratch.path()},
      {"TEMP", scratch.path()}};
  platform::ChildProcess program = platform::ChildProcess::start(
      {sibling_executable("session-start-auto-pick"), {"--test-threads", "1"}, env, platform::ChildStdio::Piped});
  program.take_stdin().close();
  std::thread out_reader([pipe = program.take_stdout()]() mutable { pipe_bytes(pipe); });
  std::thread err_reader([pipe = program.take_stderr()]() mutable { pipe_bytes(pipe); });
  const bool tool_hangs = appears(started);
  const std::uint32_t tool = tool_hangs ? read_report(report).pid : 0;

  EXPECT_TRUE(program.kill());
  program.wait();
  ASSERT_TRUE(tool_hangs) << "the tool never began to hang";
  // The job ends its processes as its last handle closes.
  EXPECT_TRUE(platform::process_ends(tool)) << "the tool still runs";
  // The output pipes close when the last process holding them, the tool's
  // own background process among them, has ended.
  out_reader.join();
  err_reader.join();
}

}  // namespace
}  // namespace ssap::testing
