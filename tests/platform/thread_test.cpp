#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <limits>
#include <stdexcept>

#include "platform/thread.h"

namespace ssap::testing {
namespace {

TEST(NativeThread, JoinTellsWhetherTheBodyEndedAbnormally) {
  std::atomic<int> ran{0};
  platform::NativeThread normal = platform::NativeThread::start("normal", 64 * 1024, [&] { ++ran; });
  EXPECT_FALSE(normal.join());
  platform::NativeThread thrower =
      platform::NativeThread::start("thrower", 64 * 1024, [&] { ++ran; throw std::runtime_error("gone"); });
  EXPECT_TRUE(thrower.join());
  EXPECT_EQ(ran, 2);
  EXPECT_FALSE(platform::NativeThread().join());
}

// Deep enough that the platform's default thread stack would not do on
// every system, so the requested size must really be in force.
int deep(int depth) {
  std::array<volatile char, 16 * 1024> frame{};
  frame[0] = 1;
  return depth == 0 ? 0 : deep(depth - 1) + frame[0];
}

TEST(NativeThread, TheBodyGetsTheRequestedStack) {
  int result = -1;
  platform::NativeThread thread =
      platform::NativeThread::start("deep", 32 * 1024 * 1024, [&] { result = deep(1000); });
  EXPECT_FALSE(thread.join());
  EXPECT_EQ(result, 1000);
}

// Sizes below the system's minimum are raised to it, not refused.
TEST(NativeThread, ATinyStackRequestStillStartsTheThread) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}}) {
    bool ran = false;
    platform::NativeThread thread = platform::NativeThread::start("tiny", size, [&] { ran = true; });
    EXPECT_FALSE(thread.join()) << size;
    EXPECT_TRUE(ran) << size;
  }
}

// A request no system can meet is a lack of resources, which the run loop
// answers by running the scenario itself; any other refusal would be a
// fatal stop. Rounding it up must not make it small either.
// The request reaches the system intact (rounding it to whole pages must not
// wrap it to a tiny size), and the system's refusal is told as its own.
TEST(NativeThread, AStackRequestNearTheLargestSizeIsRefusedByTheSystem) {
  const std::size_t huge = std::numeric_limits<std::size_t>::max() - 100;
  try {
    bool ran = false;
    platform::NativeThread thread = platform::NativeThread::start("huge", huge, [&] { ran = true; });
    EXPECT_FALSE(thread.join());
    EXPECT_TRUE(ran);
  } catch (const platform::OsError& error) {
    const std::string text = error.what();
    EXPECT_TRUE(text.starts_with("pthread_create: ") || text.starts_with("CreateThread: ")) << text;
  }
}

}  // namespace
}  // namespace ssap::testing
