// The run loop when a worker fails outside its scenario's guard: the run
// ends with a fatal stop instead of waiting for a result that never comes.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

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
  std::cout << "captured output longer than a short string's own room\n";
  fault_injection::arm("malloc", 1, ENOMEM);
  return std::nullopt;
}

TEST(RunLoopFaults, AWorkerThatFailsWithoutAResultEndsTheRunWithAFatalStop) {
  install_capture_hooks();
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

}  // namespace
}  // namespace ssap::testing
