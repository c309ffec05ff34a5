// Starting a thread while the allocations around it fail, seen through the
// fault library.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <memory>
#include <new>
#include <semaphore>

#include "platform/os_error.h"
#include "platform/thread.h"
#include "tests/support/platform/fault_injection.h"

namespace ssap::testing {
namespace {

std::ptrdiff_t running_threads() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
}

// A start that fails must have started nothing: a thread that runs without a
// handle can be neither joined nor let go, and its body may refer to a frame
// that is gone. Each allocation of a start fails in turn; the body waits, so
// that a thread left running shows among the process's threads.
TEST(NativeThreadFaults, AStartThatFailsHasStartedNoThread) {
  bool every_allocation_passed = false;
  for (unsigned long nth = 1; !every_allocation_passed; ++nth) {
    SCOPED_TRACE(nth);
    // Outlives the test, should a thread be left running with it.
    const auto release = std::make_shared<std::binary_semaphore>(0);
    const std::ptrdiff_t before = running_threads();
    platform::NativeThread thread;
    bool started = false;
    {
      const fault_injection::ScopedFault allocation("malloc", nth, ENOMEM);
      try {
        thread = platform::NativeThread::start("faulty", 64 * 1024, [release] { release->acquire(); });
        started = true;
      } catch (const std::bad_alloc&) {
      } catch (const platform::OsError&) {
      }
      every_allocation_passed = !allocation.fired();
    }
    if (started) {
      release->release();
      EXPECT_FALSE(thread.join());
    } else {
      EXPECT_EQ(running_threads(), before) << "a failed start left a thread running";
      release->release();
    }
  }
}

}  // namespace
}  // namespace ssap::testing
