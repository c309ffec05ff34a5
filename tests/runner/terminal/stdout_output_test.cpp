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
  const ChildRun run = run_child(command);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0u);
  return run.out;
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
  // Nobody reads standard output: the probe's writes must fail.
  const ChildRun run = run_child({probe_path(), {"flood"}, {}}, ChildStdout::ClosedBeforeInput);
  const std::string& message = run.err;
  EXPECT_EQ(run.status, 3u) << message;
  EXPECT_EQ(message.rfind("output error: ", 0), 0u) << message;
  EXPECT_NE(message.find("stdout"), std::string::npos) << message;
}

}  // namespace
}  // namespace ssap::testing
