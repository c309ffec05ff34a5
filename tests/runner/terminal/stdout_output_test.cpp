#include <gtest/gtest.h>

#include <string>

#include "platform/subprocess.h"
#include "tests/support/read_back.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {
namespace {

// The probe program built beside this test.
std::string probe_path() { return sibling_executable("stdout_probe"); }

// Runs the probe and answers what it printed on standard output.
std::string probe_output(const platform::ChildCommand& command) {
  platform::ChildProcess child = platform::ChildProcess::start(command);
  child.take_stdin().close();
  platform::PipeEnd out = child.take_stdout();
  platform::PipeEnd err = child.take_stderr();
  const std::string printed = pipe_bytes(out);
  EXPECT_EQ(pipe_bytes(err), "");
  EXPECT_EQ(child.wait(), 0u);
  return printed;
}

TEST(StdoutOutput, WritesTheReportAndItsEscapeSequencesAsBytes) {
  EXPECT_EQ(probe_output({probe_path(), {}, {}, platform::ChildStdio::Piped}),
            "\nrunning 1 test\n"
            "test probe_scenario ... \x1b[32mok\x1b[0m\n"
            "\ntest result: \x1b[32mok\x1b[0m. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; "
            "finished in 0.25s\n\n");
}

TEST(StdoutOutput, ColourWithoutATerminalDescriptionAddsNoBytes) {
  // Without TERM (and not under mintty) colour goes to the console's text
  // attributes, or nowhere: redirected output stays plain even though the
  // report asks for colour.
  const platform::ChildCommand command{probe_path(), {"chosen"}, {{"TERM", std::nullopt}, {"MSYSCON", std::nullopt}},
                                    platform::ChildStdio::Piped};
  EXPECT_EQ(probe_output(command),
            "\nrunning 1 test\n"
            "test probe_scenario ... ok\n"
            "\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 0 filtered out; finished in 0.25s\n\n");
}

TEST(StdoutOutput, ClosedPipeIsAnOutputErrorNotADeath) {
  platform::ChildProcess child =
      platform::ChildProcess::start({probe_path(), {"flood"}, {}, platform::ChildStdio::Piped});
  child.take_stdin().close();
  // Nobody reads standard output any more: the probe's writes must fail.
  child.take_stdout().close();
  platform::PipeEnd err = child.take_stderr();
  const std::string message = pipe_bytes(err);
  EXPECT_EQ(child.wait(), 3u) << message;
  EXPECT_EQ(message.rfind("output error: ", 0), 0u) << message;
  EXPECT_NE(message.find("stdout"), std::string::npos) << message;
}

}  // namespace
}  // namespace ssap::testing
