/*
 * Pins how the runner derives its worker count and worker stack size from the options and two
 * environment variables. The count comes from the command line first, then from SCENARIO_THREADS,
 * then from the number of usable processors. The two variables treat bad text differently: a
 * malformed thread count ends the run with a message, while a malformed stack size falls back to
 * the default.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <string>
#include <utility>

#include "runner/abnormal_end.h"
#include "runner/worker_settings.h"
#include "tests/support/platform/processors.h"
#include "tests/support/scoped_env.h"

namespace ssap::testing {
namespace {

TEST(WorkerSettings, TheCommandLineWinsOverTheVariable) {
  ScopedEnv threads("SCENARIO_THREADS");
  // This value would stop the run if it were read, so the test also shows that a count from the
  // options is enough to avoid that.
  threads.set("abc");
  RunOptions options;
  options.worker_count = 5;
  EXPECT_EQ(worker_count(options), 5u);
}

TEST(WorkerSettings, TheVariableMustHoldAPositiveDecimalNumber) {
  ScopedEnv threads("SCENARIO_THREADS");
  const std::pair<const char*, std::size_t> good[] = {{"3", 3}, {"+3", 3}, {"007", 7}, {"1", 1}};
  for (const auto& [value, count] : good) {
    threads.set(value);
    EXPECT_EQ(worker_count(RunOptions{}), count) << value;
  }
  // Spaces are not trimmed, only one plus sign is accepted, and zero is refused in any spelling.
  // The last value is 2^64, one more than 64 bits can hold.
  const char* bad[] = {"0", "+0", "-1", "abc", "", "+", "3 ", " 3", "++3", "18446744073709551616"};
  for (const char* value : bad) {
    threads.set(value);
    try {
      worker_count(RunOptions{});
      ADD_FAILURE() << "no fatal stop for `" << value << "`";
    } catch (const AbnormalEnd& end) {
      EXPECT_EQ(end.message(), "SCENARIO_THREADS is `" + std::string(value) + "`, should be a positive integer.");
    }
  }
}

// The count itself is the machine's; worker_settings_linux_test.cpp pins it.
TEST(WorkerSettings, WithoutTheVariableTheProcessorsCount) {
  ScopedEnv threads("SCENARIO_THREADS");
  threads.remove();
  const std::size_t processors = platform::usable_processor_count();
  ASSERT_GE(processors, 1u);
  EXPECT_EQ(worker_count(RunOptions{}), processors);
  // A value that is not text counts as not set.
  threads.set_not_text();
  EXPECT_EQ(worker_count(RunOptions{}), processors);
}

TEST(WorkerSettings, StackSizeFromTheVariableAtLeastTheFloorElseTwoMebibytes) {
  constexpr std::size_t DEFAULT = 2u * 1024 * 1024;
  constexpr std::size_t FLOOR = 128u * 1024;  // the README promises it
  ScopedEnv stack("SCENARIO_MIN_STACK");
  stack.remove();
  EXPECT_EQ(worker_stack_size(), DEFAULT);
  // These strings must outlive the table below, which keeps only pointers to their characters.
  const std::string floor = std::to_string(FLOOR);
  const std::string below_floor = std::to_string(FLOOR - 1);
  const std::string above_floor = std::to_string(FLOOR + 1);
  // Any readable number below 131072 is raised to that floor, even 0, and 131073 is kept as it is.
  // 2^64 - 1 still fits and is returned unchanged; 2^64 does not and gives the default.
  const std::pair<const char*, std::size_t> cases[] = {
      {"8388608", 8388608},
      {"+8388608", 8388608},
      {"0008388608", 8388608},
      {"0", FLOOR},
      {"1", FLOOR},
      {below_floor.c_str(), FLOOR},
      {floor.c_str(), FLOOR},
      {above_floor.c_str(), FLOOR + 1},
      {"18446744073709551615", std::numeric_limits<std::size_t>::max()},
      {"lots", DEFAULT},
      {"", DEFAULT},
      {"+", DEFAULT},
      {"-1", DEFAULT},
      {"8388608 ", DEFAULT},
      {"18446744073709551616", DEFAULT},
  };
  for (const auto& [value, size] : cases) {
    stack.set(value);
    EXPECT_EQ(worker_stack_size(), size) << value;
  }
}

}  // namespace
}  // namespace ssap::testing
