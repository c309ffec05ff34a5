// The run loop when a worker fails outside its scenario's guard: the run
// ends with a fatal stop instead of waiting for a result that never comes;
// and when the system refuses a worker thread.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>

#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/run_loop.h"
#include "tests/runner/test_registry.h"
#include "tests/support/platform/fault_injection.h"

namespace ssap::testing {
namespace {

// Prints, so that the worker copies its capture after the guard, and then
// makes that copy (the worker's next allocation) fail.
std::optional<std::string> prints_then_starves_its_worker() {
  print_stdout("captured output longer than a short string's own room\n");
  fault_injection::arm("malloc", 1, ENOMEM);
  return std::nullopt;
}

TEST(RunLoopFaults, AWorkerThatFailsWithoutAResultEndsTheRunWithAFatalStop) {
  for (const std::size_t worker_count : {std::size_t{1}, std::size_t{2}}) {
    const TestRegistry registry({scenario("starved", prints_then_starves_its_worker)});
    EventLog log;
    LoopSettings settings;
    settings.worker_count = worker_count;
    std::string message = "(the run ended normally)";
    try {
      run_scenarios(RunOptions{}, registry.registry(), log.sink(), settings);
    } catch (const AbnormalEnd& end) {
      message = end.message();
    }
    const bool fired = fault_injection::fired();
    fault_injection::disarm();
    EXPECT_TRUE(fired) << worker_count;
    EXPECT_EQ(message, "the worker of `starved` failed without a result: std::bad_alloc") << worker_count;
  }
}

std::thread::id ran_on;

std::optional<std::string> notes_its_thread() {
  ran_on = std::this_thread::get_id();
  return std::nullopt;
}

// A thread refused for lack of resources leaves the scenario to the loop's
// own thread; any other refusal is a fatal stop.
TEST(RunLoopFaults, ARefusedWorkerThreadRunsTheScenarioOnTheLoopsThread) {
  for (const std::size_t worker_count : {std::size_t{1}, std::size_t{2}}) {
    const TestRegistry registry({scenario("noted", notes_its_thread)});
    LoopSettings settings;
    settings.worker_count = worker_count;
    ran_on = {};
    EventLog log;
    {
      const fault_injection::ScopedFault fault("pthread_create", 1, EAGAIN);
      run_scenarios(RunOptions{}, registry.registry(), log.sink(), settings);
      EXPECT_TRUE(fault.fired()) << worker_count;
    }
    EXPECT_EQ(ran_on, std::this_thread::get_id()) << worker_count;
    EXPECT_EQ(log.lines.back(), "finish noted Passed") << worker_count;

    std::string message = "(the run ended normally)";
    {
      const fault_injection::ScopedFault fault("pthread_create", 1, EPERM);
      try {
        EventLog refused_log;
        run_scenarios(RunOptions{}, registry.registry(), refused_log.sink(), settings);
      } catch (const AbnormalEnd& end) {
        message = end.message();
      }
    }
    EXPECT_TRUE(message.starts_with("failed to spawn thread to run test: ")) << message;
  }
}

}  // namespace
}  // namespace ssap::testing
