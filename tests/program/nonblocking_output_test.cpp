// The program when its parent left a standard stream taking only what fits
// at once (POSIX: O_NONBLOCK on the pipe the two share; Windows: a pipe in
// PIPE_NOWAIT mode) and reads it slowly, as some CI wrappers do.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/occurrences.h"
#include "tests/support/read_back.h"

namespace ssap::testing {
namespace {

const std::string NOTE = "note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n";

// Reads `pipe` to its end in small pieces, pausing before each so that the
// writer finds the pipe full. What arrives does not depend on how long the
// pauses last.
std::string read_slowly(platform::PipeEnd& pipe) {
  std::string bytes;
  std::array<char, 4096> buffer;
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::size_t got = pipe.read_some(buffer);
    if (got == 0) return bytes;
    bytes.append(buffer.data(), got);
  }
}

// What the test shows of an output that went wrong: its end.
std::string_view tail(std::string_view text) {
  return text.substr(text.size() - std::min<std::size_t>(text.size(), 500));
}

// Runs the program with `arguments` under a parent that leaves standard
// stream `stream` (1 or 2) non-blocking; that stream is read slowly, the
// other as fast as it comes. The hook tool is the double running `tool`.
ChildRun run_with_a_slow_stream(int stream, const std::vector<std::string>& arguments, const std::string& tool) {
  std::vector<std::string> command = {sibling_executable("session-start-auto-pick")};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const std::string parent = script({"nonblocking " + std::to_string(stream),
                                     "set-env " + hook_double::escape("HOOK_DOUBLE_SCRIPT=" + tool), "run-in-place"});
  std::vector<platform::EnvChange> env = {{tool_location_variable(), hook_double_path()},
                                          {runner_wrapper_variable(), std::nullopt},
                                          {"HOOK_DOUBLE_SCRIPT", parent}};
  for (const char* name : {"SCENARIO_THREADS", "SCENARIO_NOCAPTURE", "SCENARIO_BACKTRACE"}) {
    env.push_back({name, std::nullopt});
  }
  platform::ChildProcess program = platform::ChildProcess::start({hook_double_path(), command, env});
  program.take_stdin().close();
  platform::PipeEnd out = program.take_stdout();
  platform::PipeEnd err = program.take_stderr();
  platform::PipeEnd& slow = stream == 1 ? out : err;
  platform::PipeEnd& fast = stream == 1 ? err : out;
  ChildRun run;
  std::string& slow_bytes = stream == 1 ? run.out : run.err;
  std::string& fast_bytes = stream == 1 ? run.err : run.out;
  {
    const std::jthread fast_reader([&fast, &fast_bytes] { fast_bytes = pipe_bytes(fast); });
    slow_bytes = read_slowly(slow);
  }
  run.status = program.wait();
  return run;
}

// The first scenario's tool fails, saying on stderr more than a pipe holds
// several times over, which its failure message carries: in the report on
// stdout when output is captured, on stderr when it is not. Either way the
// status is 101, as an output error's would be: the report shows which.
TEST(NonblockingOutput, ASlowReaderOfANonblockingStreamGetsTheWholeReport) {
  constexpr std::size_t SAID = 300 * 1000;
  const std::string said = hook_double::alphabet_run('A', SAID);
  const std::string tool = script({"flood " + std::to_string(SAID), "exit 1"});
  const std::string summary = "\ntest result: FAILED. 3 passed; 1 failed;";

  const ChildRun captured = run_with_a_slow_stream(1, {"--test-threads", "1"}, tool);
  EXPECT_EQ(captured.status, 101u) << captured.err;
  EXPECT_EQ(occurrences(captured.out, said), 1u);
  EXPECT_NE(captured.out.find(summary), std::string::npos) << tail(captured.out);
  EXPECT_EQ(captured.err, "");

  const ChildRun uncaptured = run_with_a_slow_stream(2, {"--test-threads", "1", "--nocapture"}, tool);
  EXPECT_EQ(uncaptured.status, 101u) << tail(uncaptured.err);
  EXPECT_EQ(occurrences(uncaptured.err, said), 1u);
  EXPECT_TRUE(uncaptured.err.ends_with(said + "\n" + NOTE)) << tail(uncaptured.err);
  EXPECT_NE(uncaptured.out.find(summary), std::string::npos) << tail(uncaptured.out);
}

}  // namespace
}  // namespace ssap::testing
