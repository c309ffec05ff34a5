#include <gtest/gtest.h>

#include <atomic>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/stdio.h"
#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/scenario_thread.h"
#include "runner/scenario_worker.h"
#include "runner/thread_name.h"
#include "tests/runner/test_registry.h"
#include "tests/support/occurrences.h"

namespace ssap::testing {
namespace {

std::optional<std::string> writes_everywhere() {
  print_stdout("to stdout\n");
  print_stderr("to stderr\n");
  platform::write_stderr("straight to the system\n");
  ScenarioThread helper([] { print_stdout("from a helper thread\n"); });
  EXPECT_FALSE(helper.join());
  return std::nullopt;
}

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

TEST(Capture, TheAbnormalEndMessageNamesTheThreadAndThePlace) {
  const auto buffer = std::make_shared<CaptureBuffer>();
  {
    const CaptureScope scope(buffer);
    set_thread_name("some_scenario");
    EXPECT_THROW(fail("the check failed"), AbnormalEnd);
    set_thread_name("");
  }
  const std::regex message(
      "\nthread 'some_scenario' \\([0-9]+\\) failed at tests/runner/capture_test\\.cpp:[0-9]+:[0-9]+:\n"
      "the check failed\n"
      "(note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n)?");
  EXPECT_TRUE(std::regex_match(buffer->contents(), message)) << buffer->contents();
}

// Named, capturing threads that fail and end while another thread keeps
// taking and filling small blocks of memory: a thread's own state released
// after its storage was freed (as mingw-w64's emulated thread-locals once
// were) then reads those bytes, and the test crashes or loses output.
TEST(Capture, NamedThreadsThatFailAndEndTogetherLeaveTheirOutputWhole) {
  constexpr int ROUNDS = 150;
  constexpr int THREADS = 4;
  std::atomic<bool> done{false};
  std::thread churn([&done] {
    std::vector<std::string> held(64);
    for (std::size_t i = 0; !done.load(); ++i) held[i % held.size()] = std::string(16 + i % 48, 'x');
  });
  const auto buffer = std::make_shared<CaptureBuffer>();
  for (int round = 0; round < ROUNDS; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([&buffer] {
        const std::string name = "a scenario with a name too long to fit in place";
        set_thread_name(name);
        const CaptureScope scope(buffer);
        print_stdout("line\n");
        try {
          fail("gave up");
        } catch (const AbnormalEnd&) {
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
  }
  done = true;
  churn.join();
  const std::string contents = buffer->contents();
  EXPECT_EQ(occurrences(contents, "line\n"), static_cast<std::size_t>(ROUNDS * THREADS));
  EXPECT_EQ(occurrences(contents, "\nthread 'a scenario with a name too long to fit in place' ("),
            static_cast<std::size_t>(ROUNDS * THREADS));
}

TEST(Capture, AMessageLongerThanTheComposingBufferArrivesWhole) {
  const auto buffer = std::make_shared<CaptureBuffer>();
  const std::string long_message(3000, 'x');
  {
    const CaptureScope scope(buffer);
    EXPECT_THROW(fail(long_message), AbnormalEnd);
  }
  EXPECT_NE(buffer->contents().find(":\n" + long_message + "\n"), std::string::npos);
}

}  // namespace
}  // namespace ssap::testing
