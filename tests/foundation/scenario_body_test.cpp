/*
 * Runs scenario bodies on real threads and checks that the lock, the sandbox and the ZOR_HOME
 * setting are given back whether a body ends normally or fails. body() takes the three in order,
 * records what it saw in a BodyTrace and may then fail; the worker thread catches the abnormal end
 * and stores its message. The tests join the workers before they read the traces, then look at the
 * directory, the variable and the lock from outside.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/home_var_guard.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/scenario_lock.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/support/scoped_env.h"

namespace {

using ssap::testing::kNotText;
using ssap::testing::ScopedEnv;

constexpr const char* kHome = "ZOR_HOME";

// What one body saw while it held its fixtures.
struct BodyTrace {
  std::string sandbox;
  std::optional<std::string> home_during;
  std::optional<std::string> failure;
};

// Counts the bodies between taking the lock and freeing it. Declared right
// after the lock guard, it is the last thing released before the lock.
class Presence {
 public:
  // A null `inside` switches the counting off, for callers that run one body at a time;
  // `most_inside` is then left untouched.
  Presence(std::atomic<int>* inside, std::atomic<int>* most_inside) : inside_(inside) {
    if (inside_ == nullptr) return;
    const int now = ++*inside_;
    int seen = most_inside->load();
    // Raises the maximum without ever lowering it. When another thread changed the value first,
    // the failed exchange reloads `seen`, and the loop ends once the stored maximum is at least
    // `now`.
    while (now > seen && !most_inside->compare_exchange_weak(seen, now)) {
    }
  }
  Presence(const Presence&) = delete;
  Presence& operator=(const Presence&) = delete;
  ~Presence() {
    if (inside_ != nullptr) --*inside_;
  }

 private:
  std::atomic<int>* inside_;
};

// A scenario body that takes its fixtures in the scenarios' order, leaves
// files in its sandbox and then, when told to, fails half-way.
void body(BodyTrace& trace, bool fail_half_way, std::atomic<int>* inside = nullptr,
          std::atomic<int>* most_inside = nullptr) {
  // Taken first and so released last. Locals are destroyed in reverse order: the variable is
  // restored, the sandbox deleted, the presence counted down, and then the lock is freed. Another
  // order would let the next body start amid this one's leftovers.
  auto lock = ssap::take_scenario_lock();
  const Presence presence(inside, most_inside);
  ssap::SandboxHome home = ssap::expect_success([] { return ssap::SandboxHome::create(); });
  ssap::HomeVarGuard home_var = ssap::HomeVarGuard::set(home.path());
  trace.sandbox = home.path();
  trace.home_during = platform::env_get(kHome);
  platform::create_dirs(platform::join_path(platform::join_path(home.path(), "halvonest"), "live"));
  platform::write_file(platform::join_path(home.path(), "written-by-the-body"), "x");
  // Keeps the body inside long enough for overlapping bodies to meet if the lock did not hold them
  // apart.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Comes after the trace is filled and the files are written, so a failed body still leaves a
  // full trace and a sandbox that is not empty.
  if (fail_half_way) ssap::fail("the check in the middle failed");
}

// Runs `body` on a worker of its own and catches its abnormal end there, as
// the runner does.
void run_on_worker(BodyTrace& trace, bool fail_half_way, std::atomic<int>* inside = nullptr,
                   std::atomic<int>* most_inside = nullptr) {
  // The abnormal end must be caught inside the thread function, since an exception that leaves it
  // would terminate the whole process.
  std::thread worker([&] {
    try {
      body(trace, fail_half_way, inside, most_inside);
    } catch (const ssap::AbnormalEnd& end) {
      trace.failure = end.message();
    }
  });
  worker.join();
}

bool lock_is_free() {
  // Asks without waiting, so a lock that was never released gives a failed check instead of a
  // hang. A lock taken here is handed back at once for the next body.
  if (!ssap::scenario_lock().try_lock()) return false;
  ssap::scenario_lock().unlock();
  return true;
}

struct PriorState {
  const char* label;
  std::optional<std::string> value;
};

TEST(ScenarioBody, FailingHalfWayReleasesEverythingAndTheNextBodyRunsNormally) {
  const ScopedEnv scope(kHome);
  const PriorState states[] = {
      {"unset", std::nullopt},
      {"set", "/home/someone/.zor"},
      {"not valid text", std::string(kNotText)},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.label);
    if (state.value) {
      scope.set(*state.value);
    } else {
      scope.remove();
    }
    BodyTrace failed;
    run_on_worker(failed, true);
    EXPECT_EQ(failed.failure, "the check in the middle failed");
    EXPECT_EQ(failed.home_during, failed.sandbox);
    EXPECT_EQ(platform::file_kind(failed.sandbox), platform::FileKind::Missing) << failed.sandbox;
    // The raw read lets one comparison serve the three states: nullopt for unset, and the bytes as
    // they are even when they are not valid text.
    EXPECT_EQ(platform::env_get_raw(kHome), state.value);
    EXPECT_TRUE(lock_is_free());

    BodyTrace next;
    run_on_worker(next, false);
    EXPECT_EQ(next.failure, std::nullopt);
    // A fresh name shows that the second body did not reuse the failed one's directory.
    EXPECT_NE(next.sandbox, failed.sandbox);
    EXPECT_EQ(next.home_during, next.sandbox);
    EXPECT_EQ(platform::file_kind(next.sandbox), platform::FileKind::Missing);
    EXPECT_EQ(platform::env_get_raw(kHome), state.value);
    EXPECT_TRUE(lock_is_free());
  }
}

TEST(ScenarioBody, FailedSandboxCreationReleasesJustTheLock) {
  // A temporary directory that does not exist makes creation fail. POSIX
  // reads TMPDIR, Windows TMP (then TEMP); each ignores the others.
  const std::string missing = platform::join_path(platform::current_dir(), "ssap-no-such-dir");
  const ScopedEnv tmpdir("TMPDIR"), tmp("TMP"), temp("TEMP");
  // Setting the three variables lets the same test force the failure on each platform.
  for (const ScopedEnv* variable : {&tmpdir, &tmp, &temp}) variable->set(missing);
  const ScopedEnv home(kHome);
  home.set("unchanged");
  std::optional<std::string> failure;
  std::thread worker([&] {
    try {
      auto lock = ssap::take_scenario_lock();
      // Throws before the next line runs, so the lock is the one fixture held at that moment and
      // ZOR_HOME has not been touched.
      ssap::SandboxHome sandbox = ssap::expect_success([] { return ssap::SandboxHome::create(); });
      ssap::HomeVarGuard home_var = ssap::HomeVarGuard::set(sandbox.path());
    } catch (const ssap::AbnormalEnd& end) {
      failure = end.message();
    }
  });
  worker.join();
  ASSERT_TRUE(failure.has_value());
  // The prefix shows that the creation error was turned into an abnormal end, and the check after
  // it that the cause was kept.
  EXPECT_EQ(failure->rfind("an operation that must succeed returned an error: ", 0), 0u) << *failure;
  EXPECT_NE(failure->find("ssap-no-such-dir"), std::string::npos) << *failure;
  EXPECT_EQ(platform::env_get(kHome), "unchanged");
  EXPECT_TRUE(lock_is_free());
}

TEST(ScenarioBody, FourBodiesStartedAtOnceNeverOverlap) {
  const ScopedEnv scope(kHome);
  scope.set("outside any body");
  std::atomic<int> inside{0};
  std::atomic<int> most_inside{0};
  // Sized before the threads start and not resized afterwards, so each worker can write to its own
  // element without a lock.
  std::vector<BodyTrace> traces(4);
  std::atomic<bool> go{false};
  std::vector<std::thread> workers;
  for (std::size_t i = 0; i < traces.size(); ++i) {
    // The index is captured by value because the loop changes it while the workers are already
    // running.
    workers.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      try {
        // Bodies 1 and 3 fail and 0 and 2 do not, so the lock is also handed on after failures.
        body(traces[i], i % 2 == 1, &inside, &most_inside);
      } catch (const ssap::AbnormalEnd& end) {
        traces[i].failure = end.message();
      }
    });
  }
  go = true;
  for (auto& worker : workers) worker.join();

  // Exactly 1: the bodies were counted, and no two were inside together.
  EXPECT_EQ(most_inside.load(), 1);
  std::set<std::string> sandboxes;
  for (std::size_t i = 0; i < traces.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(traces[i].failure.has_value(), i % 2 == 1);
    EXPECT_EQ(traces[i].home_during, traces[i].sandbox);
    EXPECT_EQ(platform::file_kind(traces[i].sandbox), platform::FileKind::Missing);
    sandboxes.insert(traces[i].sandbox);
  }
  EXPECT_EQ(sandboxes.size(), 4u);
  EXPECT_EQ(platform::env_get(kHome), "outside any body");
  EXPECT_TRUE(lock_is_free());
}

}  // namespace
