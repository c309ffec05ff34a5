// The run's report on a terminal, where colour is the program's own choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/program/readable_terminal.h"
#include "tests/support/platform/pseudo_terminal.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {
namespace {

// Left to the program, a captured run on a terminal is coloured; NO_COLOR, or
// output that is not captured (and may hold the scenario's own), keeps it plain.
TEST(RunnerMainOnATerminal, ColourIsTheDefaultUnlessNoColorOrUncaptured) {
  const ScratchDir scratch;
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> no_color;
    bool coloured;
  };
  const Case cases[] = {
      {{}, std::nullopt, true},
      {{}, "1", false},
      {{"--nocapture"}, std::nullopt, false},
      {{"--color", "always", "--nocapture"}, std::nullopt, true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--exact", "passes"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<platform::EnvChange> env = readable_terminal(scratch);
    env.push_back({"NO_COLOR", c.no_color});
    env.push_back({"SCENARIO_NOCAPTURE", std::nullopt});
    const platform::TerminalRun run = platform::run_on_terminal(sibling_executable("program_driver"), args, env);
    const std::string what = (c.args.empty() ? "auto" : c.args.front()) + (c.no_color ? " with NO_COLOR" : "");
    EXPECT_EQ(run.status, 0u) << what << "\n" << run.output;
    EXPECT_NE(run.output.find((c.coloured ? GREEN_OK : PLAIN_OK) + "\r\n"), std::string::npos)
        << what << "\n" << run.output;
    EXPECT_EQ(run.output.find("</>") != std::string::npos, c.coloured) << what << "\n" << run.output;
  }
}

}  // namespace
}  // namespace ssap::testing
