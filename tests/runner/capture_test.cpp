/*
 * Runs small scenario bodies through run_scenario_body and compares the output it returns with
 * what the bodies printed. The bodies print from their own thread and from ScenarioThread helpers,
 * which write into the same scenario's buffer. Helpers are joined before a body returns, so their
 * text is complete when the result is read. A body passes by returning an empty optional.
 */
#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/stdio.h"
#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/scenario_thread.h"
#include "runner/scenario_worker.h"
#include "tests/runner/test_registry.h"
#include "tests/support/occurrences.h"

namespace ssap::testing {
namespace {

// Joining the helper before returning also fixes the order: its line comes after both lines of the
// scenario's own thread.
std::optional<std::string> writes_everywhere() {
  print_stdout("to stdout\n");
  print_stderr("to stderr\n");
  platform::write_stderr("straight to the system\n");
  ScenarioThread helper([] { print_stdout("from a helper thread\n"); });
  EXPECT_FALSE(helper.join());
  return std::nullopt;
}

// join() reports each failure as a true result instead of rethrowing it, so the scenario itself
// can still pass. One helper ends through fail(), the other through an ordinary exception.
std::optional<std::string> helper_fails() {
  ScenarioThread helper([] {
    print_stdout("helper wrote this first\n");
    fail("helper gave up");
  });
  EXPECT_TRUE(helper.join());
  ScenarioThread thrower([] { throw std::runtime_error("helper threw"); });
  EXPECT_TRUE(thrower.join());
  return std::nullopt;
}

constexpr int WRITERS = 4;
constexpr int LINES_EACH = 20000;

std::optional<std::string> writes_a_lot() {
  std::vector<ScenarioThread> writers;
  for (int w = 0; w < WRITERS; ++w) {
    // The number is captured by value because the loop variable changes while the writers run.
    writers.emplace_back([w] {
      const std::string line = "writer " + std::to_string(w) + " says a fairly long line of text\n";
      for (int i = 0; i < LINES_EACH; ++i) print_stdout(line);
    });
  }
  for (ScenarioThread& writer : writers) EXPECT_FALSE(writer.join());
  return std::nullopt;
}

TEST(Capture, WhatTheScenarioAndItsThreadsPrintGoesIntoItsBuffer) {
  const CompletedScenario result = run_scenario_body(0, scenario("w", writes_everywhere), false, std::nullopt);
  // The line sent through platform::write_stderr is missing here: it does not pass through the
  // capture.
  EXPECT_EQ(result.output, "to stdout\nto stderr\nfrom a helper thread\n");
}

TEST(Capture, NothingIsCapturedWithCaptureOff) {
  const CompletedScenario result = run_scenario_body(0, scenario("w", writes_everywhere), true, std::nullopt);
  EXPECT_EQ(result.output, "");
  EXPECT_FALSE(current_capture());
}

TEST(Capture, AHelperThreadThatFailsWritesItsMessageIntoTheScenariosBuffer) {
  const CompletedScenario result = run_scenario_body(0, scenario("h", helper_fails), false, std::nullopt);
  EXPECT_EQ(result.outcome.kind, ScenarioOutcome::Kind::Passed);
  // Both helpers are nameless, hence '<unnamed>' twice. The backtrace note may follow the first
  // message but is not accepted after the second.
  const std::regex message(
      "helper wrote this first\n"
      "\nthread '<unnamed>' \\([0-9]+\\) failed at tests/runner/capture_test\\.cpp:[0-9]+:[0-9]+:\n"
      "helper gave up\n"
      "(note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n)?"
      "\nthread '<unnamed>' \\([0-9]+\\) failed at tests/runner/capture_test\\.cpp:[0-9]+:[0-9]+:\n"
      "helper threw\n");
  EXPECT_TRUE(std::regex_match(result.output, message)) << result.output;
}

TEST(Capture, ConcurrentWritersLoseNothingAndKeepEachWriteWhole) {
  const CompletedScenario result = run_scenario_body(0, scenario("lots", writes_a_lot), false, std::nullopt);
  for (int w = 0; w < WRITERS; ++w) {
    const std::string line = "writer " + std::to_string(w) + " says a fairly long line of text\n";
    EXPECT_EQ(occurrences(result.output, line), static_cast<std::size_t>(LINES_EACH)) << "writer " << w;
  }
  EXPECT_EQ(result.output.size(), static_cast<std::size_t>(WRITERS * LINES_EACH) *
                                      std::string("writer 0 says a fairly long line of text\n").size());
}

}  // namespace
}  // namespace ssap::testing
