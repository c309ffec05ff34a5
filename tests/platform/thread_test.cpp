#include <gtest/gtest.h>

#include <array>
#include <atomic>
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

}  // namespace
}  // namespace ssap::testing
