// The default worker count on a process held to chosen processors: what the
// process may run on, not what the machine has.
#include <gtest/gtest.h>
#include <sched.h>

#include <cstddef>
#include <vector>

#include "runner/worker_settings.h"
#include "tests/support/scoped_env.h"

namespace ssap::testing {
namespace {

// Holds the calling thread to a set of processors for its scope.
class PinnedThread {
 public:
  PinnedThread() { EXPECT_EQ(::sched_getaffinity(0, sizeof allowed_, &allowed_), 0); }
  ~PinnedThread() { ::sched_setaffinity(0, sizeof allowed_, &allowed_); }
  PinnedThread(const PinnedThread&) = delete;
  PinnedThread& operator=(const PinnedThread&) = delete;

  std::vector<std::size_t> allowed() const {
    std::vector<std::size_t> cpus;
    for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &allowed_)) cpus.push_back(cpu);
    }
    return cpus;
  }
  bool pin_to(const std::vector<std::size_t>& cpus) const {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const std::size_t cpu : cpus) CPU_SET(cpu, &set);
    return ::sched_setaffinity(0, sizeof set, &set) == 0;
  }

 private:
  cpu_set_t allowed_{};
};

TEST(WorkerSettings, WithoutTheVariableTheProcessorsThisProcessMayUse) {
  ScopedEnv threads("SCENARIO_THREADS");
  threads.remove();
  const PinnedThread pinned;
  const std::vector<std::size_t> cpus = pinned.allowed();
  ASSERT_FALSE(cpus.empty());

  ASSERT_TRUE(pinned.pin_to({cpus[0]}));
  EXPECT_EQ(worker_count(RunOptions{}), 1u);
  if (cpus.size() >= 2) {
    ASSERT_TRUE(pinned.pin_to({cpus[0], cpus[1]}));
    EXPECT_EQ(worker_count(RunOptions{}), 2u);
  }
}

}  // namespace
}  // namespace ssap::testing
