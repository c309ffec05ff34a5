/*
 * Checks what fail() leaves behind when it gives up: a message in the capture buffer in force, and
 * then an AbnormalEnd thrown to the caller. The tests install a CaptureScope over a shared
 * CaptureBuffer, fail inside it, catch the exception and search the text. The buffer is read back
 * once the scope has closed or the writing threads are joined, so no writer is still at work.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/thread.h"
#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "tests/support/occurrences.h"

namespace ssap::testing {
namespace {

TEST(AbnormalEnd, TheMessageNamesTheThreadAndThePlace) {
  const auto buffer = std::make_shared<CaptureBuffer>();
  {
    const CaptureScope scope(buffer);
    platform::name_this_thread("some_scenario");
    EXPECT_THROW(fail("the check failed"), AbnormalEnd);
    // Tests in one process share this thread, so the name is emptied again; messages of later
    // tests would otherwise carry it.
    platform::name_this_thread("");
  }
  // The thread number, line and column vary, so they match as digits, and the backtrace note may
  // be absent. The match must cover the whole buffer, so stray output fails too.
  const std::regex message(
      "\nthread 'some_scenario' \\([0-9]+\\) failed at tests/runner/abnormal_end_test\\.cpp:[0-9]+:[0-9]+:\n"
      "the check failed\n"
      "(note: run with `SCENARIO_BACKTRACE=1` environment variable to display a backtrace\n)?");
  EXPECT_TRUE(std::regex_match(buffer->contents(), message)) << buffer->contents();
}

// Named, capturing threads that fail and end while another thread keeps
// taking and filling small blocks of memory: a thread's own state released
// after its storage was freed (as mingw-w64's emulated thread-locals once
// were) then reads those bytes, and the test crashes or loses output.
TEST(AbnormalEnd, NamedThreadsThatFailAndEndTogetherLeaveTheirOutputWhole) {
  constexpr int ROUNDS = 150;
  constexpr int THREADS = 4;
  std::atomic<bool> done{false};
  std::thread churn([&done] {
    // Lengths run from 16 to 63 characters, and each store replaces the string written 64 steps
    // earlier, which keeps blocks changing hands.
    std::vector<std::string> held(64);
    for (std::size_t i = 0; !done.load(); ++i) held[i % held.size()] = std::string(16 + i % 48, 'x');
  });
  const auto buffer = std::make_shared<CaptureBuffer>();
  for (int round = 0; round < ROUNDS; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
      threads.emplace_back([&buffer] {
        const std::string name = "a scenario with a name too long to fit in place";
        platform::name_this_thread(name);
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
  // The churn thread loops until it sees this flag, so joining it first would hang.
  done = true;
  churn.join();
  const std::string contents = buffer->contents();
  // 150 rounds of 4 threads must leave 600 of each text.
  EXPECT_EQ(occurrences(contents, "line\n"), static_cast<std::size_t>(ROUNDS * THREADS));
  EXPECT_EQ(occurrences(contents, "\nthread 'a scenario with a name too long to fit in place' ("),
            static_cast<std::size_t>(ROUNDS * THREADS));
}

TEST(AbnormalEnd, AMessageLongerThanTheComposingBufferArrivesWhole) {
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
