/*
 * Runs run_scenarios over small registries and compares the events an EventLog receives with the
 * order the loop must keep. The scenario entries are plain functions, so they reach the tests
 * through globals: a call counter, a gate that holds an entry back, a flag raised behind it and a
 * measured stack size. Callbacks in log.on_event open the gate or throw from inside the sink,
 * which ties much of the interleaving to events instead of timing. The fixture resets the counter,
 * gate and flag before each test, so a worker that outlives its run must be waited for or must
 * leave them alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/reports/output.h"
#include "runner/run_loop.h"
#include "tests/runner/test_registry.h"
#include "tests/support/platform/thread_stack.h"
#include "tests/support/scoped_env.h"

namespace ssap::testing {
namespace {

using namespace std::chrono_literals;

// Counts the calls of passes and fails, not those of the other entries. It is atomic because
// entries may run on several workers at once.
std::atomic<int> g_entry_calls{0};
Gate g_gate;
// Set behind the gate, so true means that a held entry was let through and went on running.
std::atomic<bool> g_gated_done{false};

std::optional<std::string> passes() {
  ++g_entry_calls;
  return std::nullopt;
}
// The call is counted before fail, which must not return: nothing after it supplies the function's
// result.
std::optional<std::string> fails() {
  ++g_entry_calls;
  fail("boom in fails");
}
// A run that waits for this entry's result cannot end until the gate opens, so such a test has to
// open it from log.on_event.
std::optional<std::string> waits_for_gate() {
  g_gate.wait();
  g_gated_done = true;
  return std::nullopt;
}
// For runs that may leave workers behind: touches nothing a later test reads.
std::optional<std::string> returns_quietly() { return std::nullopt; }
// 30 ms is well past the 1 ms notice limit that one test sets and far below the default of 60 s,
// so the same entry serves both halves of that test.
std::optional<std::string> sleeps_a_little() {
  std::this_thread::sleep_for(30ms);
  return std::nullopt;
}

// Carries the size from the worker's thread to the test, which reads it once the run has returned.
std::atomic<std::size_t> g_stack_size{0};
std::optional<std::string> measures_its_stack() {
  g_stack_size = platform::current_thread_stack_size();
  return std::nullopt;
}

// The entry is passes, so an ignored scenario that ran by mistake would show in g_entry_calls.
ScenarioDescriptor ignored(std::string_view name, std::optional<std::string_view> message) {
  ScenarioDescriptor descriptor = scenario(name, passes);
  descriptor.ignore = true;
  descriptor.ignore_message = message;
  return descriptor;
}

// With the default limit of 60 s, tests that are not about the long-running notice do not get one
// in their expected lines.
LoopSettings workers(std::size_t count, std::chrono::nanoseconds long_running_after = 60s) {
  LoopSettings settings;
  settings.worker_count = count;
  settings.long_running_after = long_running_after;
  return settings;
}

class RunLoop : public ::testing::Test {
 protected:
  // The gate must be closed again: left open by an earlier test, it would let waits_for_gate
  // straight through and the order under test would no longer be forced.
  void SetUp() override {
    g_entry_calls = 0;
    g_gate.close();
    g_gated_done = false;
  }
  EventLog log;
};

TEST_F(RunLoop, OneWorkerAlternatesStartAndFinishInStoredOrder) {
  TestRegistry registry({scenario("a", passes), scenario("b", fails), ignored("c", "not today"),
                         ignored("d", std::nullopt), scenario("e", passes)});
  run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(1));

  EXPECT_EQ(log.lines, (std::vector<std::string>{"filtered 0", "planned 5", "start a", "finish a Passed", "start b",
                                                 "finish b Failed", "start c", "finish c Ignored", "start d",
                                                 "finish d Ignored", "start e", "finish e Passed"}));
  // Of the five scenarios only "a", "b" and "e" reach their entry; "c" and "d" still get their
  // start and finish events.
  EXPECT_EQ(g_entry_calls, 3) << "ignored scenarios must not run";
  ASSERT_EQ(log.results.size(), 5u);
  // With one worker and no shuffle, results arrive in selected order, so position and run index
  // agree.
  for (std::size_t i = 0; i < log.results.size(); ++i) EXPECT_EQ(log.results[i].run_index, i);
  // An ignored scenario has a result too, but with nothing captured and no execution time.
  EXPECT_EQ(log.results[2].output, "");
  EXPECT_FALSE(log.results[2].exec_time);
  // The failure text is matched in two pieces because the test does not fix what stands between
  // the parenthesis and the colon.
  EXPECT_NE(log.results[1].output.find("\nthread 'b' ("), std::string::npos) << log.results[1].output;
  EXPECT_NE(log.results[1].output.find(":\nboom in fails\n"), std::string::npos) << log.results[1].output;
}

// From the variable to the worker's thread: a size above the default is had
// in full, one too small to run on is raised to the floor (and not to the
// default).
TEST_F(RunLoop, AWorkerGetsTheStackTheVariableAsksForButNeverLessThanTheFloor) {
  TestRegistry registry({scenario("measures", measures_its_stack)});
  RunOptions options;
  options.worker_count = 1;
  const ScopedEnv stack("SCENARIO_MIN_STACK");
  // One byte above a multiple of the default: a size rounded down would fall short of the check
  // below, while one rounded up passes.
  const std::size_t large = 2 * DEFAULT_WORKER_STACK_SIZE + 1;
  stack.set(std::to_string(large));
  run_scenarios(options, registry.registry(), log.sink(), loop_settings(options));
  EXPECT_GE(g_stack_size, large);

  stack.set("1");
  run_scenarios(options, registry.registry(), log.sink(), loop_settings(options));
  EXPECT_GE(g_stack_size, 128u * 1024);  // the floor the README promises
  EXPECT_LT(g_stack_size, DEFAULT_WORKER_STACK_SIZE);
}

// Every scenario is still reported, as ignored. The lines are counted by their ending, so the
// order in which the four workers' events arrive does not matter.
TEST_F(RunLoop, WithoutTestsEverythingIsIgnoredAndNothingRuns) {
  TestRegistry registry({scenario("a", passes), scenario("b", fails)});
  RunOptions options;
  options.run_tests = false;
  run_scenarios(options, registry.registry(), log.sink(), workers(4));
  EXPECT_EQ(g_entry_calls, 0);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& line) { return line.ends_with(" Ignored"); }),
            2);
}

// "zzz" occurs in neither name, so both count as filtered out, and the run ends after its two
// opening events.
TEST_F(RunLoop, FilteredOutAndPlannedComeFirstEvenWhenNothingIsSelected) {
  TestRegistry registry({scenario("a", passes), scenario("b", passes)});
  RunOptions options;
  options.filters = {"zzz"};
  run_scenarios(options, registry.registry(), log.sink(), workers(3));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"filtered 2", "planned 0"}));
}

// Two slots for three scenarios: "first" blocks on the gate and "second" ends, which frees a slot
// for "third". Reporting "second" also opens the gate, yet "start third" is expected before any
// further finish, because a free slot is refilled first.
TEST_F(RunLoop, SeveralWorkersStartUpToTheirCountAndFinishInCompletionOrder) {
  TestRegistry registry({scenario("first", waits_for_gate), scenario("second", passes), scenario("third", passes)});
  // "first" may only end after "second" has been reported.
  log.on_event = [](const RunEvent& event) {
    if (const auto* finished = std::get_if<event::Finished>(&event);
        finished != nullptr && finished->result.descriptor->name == "second") {
      g_gate.open();
    }
  };
  run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(2));

  // Stops the test here on a shorter log, where begin() + 6 below would run past the end.
  ASSERT_EQ(log.lines.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(log.lines.begin(), log.lines.begin() + 6),
            (std::vector<std::string>{"filtered 0", "planned 3", "start first", "start second", "finish second Passed",
                                      "start third"}));
  // Once the gate is open, "first" and "third" may end in either order, so their lines are sorted
  // before the comparison.
  std::vector<std::string> last_two(log.lines.begin() + 6, log.lines.end());
  std::sort(last_two.begin(), last_two.end());
  EXPECT_EQ(last_two, (std::vector<std::string>{"finish first Passed", "finish third Passed"}));
}

// Only the notice opens the gate, so "stalls" cannot finish before it is reported; if the notice
// never came, this run would not end.
TEST_F(RunLoop, AScenarioPastItsDeadlineIsReportedLongRunningOnce) {
  TestRegistry registry({scenario("stalls", waits_for_gate), scenario("quick", passes)});
  // "stalls" runs until its notice has been handed over, and a while after.
  log.on_event = [](const RunEvent& event) {
    if (std::holds_alternative<event::LongRunning>(event)) g_gate.open();
  };
  run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(2, 20ms));

  const auto long_line = std::find(log.lines.begin(), log.lines.end(), "long stalls");
  const auto finish_line = std::find(log.lines.begin(), log.lines.end(), "finish stalls Passed");
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "long stalls"), 1);
  // If the notice were missing, long_line would be the end iterator, which is not below
  // finish_line, so this check would fail as well.
  EXPECT_LT(long_line, finish_line);
}

// The README promises the notice after 60 seconds; a run's settings keep it.
TEST_F(RunLoop, TheLongRunningNoticeComesAfterSixtySecondsByDefault) {
  EXPECT_EQ(LoopSettings{}.long_running_after, 60s);
  EXPECT_EQ(loop_settings(RunOptions{}).long_running_after, 60s);
}

TEST_F(RunLoop, NoLongRunningNoticeBeforeTheDeadlineNorWithOneWorker) {
  TestRegistry registry({scenario("slow", sleeps_a_little), scenario("quick", passes)});
  const auto is_notice = [](const std::string& line) { return line.starts_with("long "); };

  run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(2));
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), is_notice), 0);

  // Without this, the second count would include the lines of the first run.
  log.lines.clear();
  // "slow" sleeps 30 ms against a limit of 1 ms, so the missing notice is due to the single worker
  // and not to the time taken.
  run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(1, 1ms));
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(), is_notice), 0);
  EXPECT_EQ(log.lines.back(), "finish quick Passed");
}

// "c" is still part of the planned count of 3, but gets neither a start nor a finish event.
TEST_F(RunLoop, FailFastWithOneWorkerStartsNothingAfterTheFirstFailure) {
  TestRegistry registry({scenario("a", passes), scenario("b", fails), scenario("c", passes)});
  RunOptions options;
  options.fail_fast = true;
  run_scenarios(options, registry.registry(), log.sink(), workers(1));
  EXPECT_EQ(log.lines, (std::vector<std::string>{"filtered 0", "planned 3", "start a", "finish a Passed", "start b",
                                                 "finish b Failed"}));
}

// "waits" holds one worker at the gate while "fails" ends on the other. The failure stops the run,
// so "never" is not started and "waits" gets no finish line.
TEST_F(RunLoop, FailFastAbandonsRunningWorkersWhoseLateResultsAreDropped) {
  TestRegistry registry({scenario("waits", waits_for_gate), scenario("fails", fails), scenario("never", passes)});
  RunOptions options;
  options.fail_fast = true;
  // Weak, so that the test can watch the list's lifetime without extending it; a shared pointer
  // here would keep it from ever expiring.
  std::weak_ptr<const std::vector<ScenarioDescriptor>> held;
  log.on_event = [&held](const RunEvent& event) {
    if (const auto* planned = std::get_if<event::Planned>(&event)) held = planned->scenarios;
  };
  run_scenarios(options, registry.registry(), log.sink(), workers(2));
  EXPECT_FALSE(held.expired()) << "the abandoned worker holds the working list";
  EXPECT_EQ(log.lines, (std::vector<std::string>{"filtered 0", "planned 3", "start waits", "start fails",
                                                  "finish fails Failed"}));
  // The abandoned worker finishes after the run and everything it held on
  // the loop's side is gone; it must still deliver into live memory. It lets
  // go of the working list last, once it has delivered.
  g_gate.open();
  // The test has no thread to join, so it polls, and the 10 s limit turns a stuck worker into a
  // failure. Waiting here also keeps that worker from touching the gate and flag while a later
  // test resets them.
  for (const auto deadline = std::chrono::steady_clock::now() + 10s;
       !held.expired() && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_TRUE(held.expired()) << "the abandoned worker never let go of the working list";
  EXPECT_TRUE(g_gated_done);
  // The one call is that of "fails": waits_for_gate does not count itself, and a started "never"
  // would have made it 2.
  EXPECT_EQ(g_entry_calls, 1);
}

TEST_F(RunLoop, ASeedFixesTheStartOrderWhileRunIndicesKeepTheSelectedOrder) {
  TestRegistry registry({scenario("coexists_with_orrelum_reorientation_on_clear", passes),
                         scenario("emits_auto_pick_on_clean_startup", passes),
                         scenario("rejects_mendrel_wrapper_agent_type", passes),
                         scenario("rejects_silently_when_handoff_child", passes)});
  RunOptions options;
  options.shuffle_seed = 42;
  run_scenarios(options, registry.registry(), log.sink(), workers(1));

  // Order [3, 1, 2, 0] for seed 42, from siphash13_vectors.py.
  EXPECT_EQ(log.lines[1], "planned 4 seed 42");
  // A run index is the place in the selection, not in the start order. The first result therefore
  // carries 3, the index of the last name registered, which is also the first one started.
  std::vector<std::size_t> run_indices;
  for (const CompletedScenario& result : log.results) run_indices.push_back(result.run_index);
  EXPECT_EQ(run_indices, (std::vector<std::size_t>{3, 1, 2, 0}));
  EXPECT_EQ(log.lines[2], "start rejects_silently_when_handoff_child");
}

// The callback throws at the first finish, after its line has been logged. A count of exactly 1
// shows that the loop passed on no further finish after the error.
TEST_F(RunLoop, AnOutputErrorFromTheSinkEndsTheRunAtOnce) {
  TestRegistry registry(
      {scenario("a", returns_quietly), scenario("b", returns_quietly), scenario("c", returns_quietly)});
  log.on_event = [](const RunEvent& event) {
    if (std::holds_alternative<event::Finished>(event)) throw OutputError("disk full");
  };
  EXPECT_THROW(run_scenarios(RunOptions{}, registry.registry(), log.sink(), workers(2)), OutputError);
  EXPECT_EQ(std::count_if(log.lines.begin(), log.lines.end(),
                          [](const std::string& line) { return line.starts_with("finish "); }),
            1);
}

}  // namespace
}  // namespace ssap::testing
