/*
 * Exercises the fault injector through real system calls, checking both what the caller sees and
 * what the system really did. A fault names a function, which call to hit counted from 1, and the
 * errno to give; ScopedFault holds it for a scope, while arm and disarm do so by hand. Write
 * limits and callbacks before a call are tested the same way. The tests count calls exactly, so an
 * extra call to the armed function between arming and checking would shift the result.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "tests/support/platform/fault_injection.h"
#include "tests/support/scratch_dir.h"

namespace {

using fault_injection::ScopedFault;

// lstat does not follow links, so a dangling link counts as existing. An error of another kind
// also reads as absent.
bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

TEST(FaultInjection, FailsExactlyTheArmedCallWithItsError) {
  const ssap::testing::ScratchDir scratch;
  const ScopedFault fault("mkdir", 2, ENOSPC);
  EXPECT_EQ(::mkdir(scratch.file("one").c_str(), 0700), 0);
  EXPECT_FALSE(fault.fired());
  // Cleared so that ENOSPC can only come from the call below.
  errno = 0;
  EXPECT_EQ(::mkdir(scratch.file("two").c_str(), 0700), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_TRUE(fault.fired());
  EXPECT_EQ(::mkdir(scratch.file("three").c_str(), 0700), 0);
  EXPECT_TRUE(exists(scratch.file("one")));
  // The refused call never reached the system: the directory was not made.
  EXPECT_FALSE(exists(scratch.file("two")));
  EXPECT_TRUE(exists(scratch.file("three")));
}

TEST(FaultInjection, LeavesOtherFunctionsAloneAndStopsWhenDisarmed) {
  const ssap::testing::ScratchDir scratch;
  fault_injection::arm("rmdir", 1, EIO);
  EXPECT_EQ(::mkdir(scratch.file("kept").c_str(), 0700), 0);
  EXPECT_FALSE(fault_injection::fired());
  // Without this the rmdir below would be the first call and fail with EIO.
  fault_injection::disarm();
  EXPECT_EQ(::rmdir(scratch.file("kept").c_str()), 0);
  EXPECT_FALSE(fault_injection::fired());
  // Arming again counts afresh.
  const ScopedFault fault("mkdir", 1, EACCES);
  EXPECT_EQ(::mkdir(scratch.file("refused").c_str(), 0700), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_TRUE(fault.fired());
}

TEST(FaultInjection, FailedCloseStillReleasesTheDescriptor) {
  const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const ScopedFault fault("close", 1, EIO);
  // The caller is told of a failure, yet the number is already free, as EBADF from fcntl shows.
  // Code that closed it again after the error could hit an unrelated file.
  EXPECT_EQ(::close(fd), -1);
  EXPECT_EQ(errno, EIO);
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(FaultInjection, ReachesTheRuntimeThroughOperatorNewAndThreads) {
  {
    // make_unique gets its 100 bytes from operator new, which throws bad_alloc when malloc gives
    // null. The block ends this fault before the thread is tried.
    const ScopedFault fault("malloc", 1, ENOMEM);
    EXPECT_THROW(static_cast<void>(std::make_unique<char[]>(100)), std::bad_alloc);
  }
  const ScopedFault fault("pthread_create", 1, EAGAIN);
  try {
    // Joined at once, since destroying a joinable thread would terminate the program before FAIL
    // could report it.
    std::thread([] {}).join();
    FAIL() << "a thread started";
  } catch (const std::system_error& error) {
    EXPECT_EQ(error.code().value(), EAGAIN);
  }
}

TEST(FaultInjection, FailsASignalWithoutSendingIt) {
  // The null signal only checks that this process may be signalled.
  const ScopedFault fault("kill", 1, EPERM);
  EXPECT_EQ(::kill(::getpid(), 0), -1);
  EXPECT_EQ(errno, EPERM);
  EXPECT_TRUE(fault.fired());
  // The second call goes through, so the refusal above was the injected one.
  EXPECT_EQ(::kill(::getpid(), 0), 0);
}

// The limit cuts writes to its descriptor short, down to nothing when it is
// 0, and only as many of them as it was set for.
TEST(FaultInjection, LimitsTheNextWritesToOneDescriptor) {
  int limited[2];
  int other[2];
  ASSERT_EQ(::pipe(limited), 0);
  ASSERT_EQ(::pipe(other), 0);
  const std::string bytes = "twelve bytes";
  {
    // Five bytes at most for the next three writes. The 12 bytes become 5, "abc" fits and stays 3
    // but still uses up a turn, the third is cut to 5 and the fourth passes whole. Only two were
    // cut, hence shortened() is 2.
    const fault_injection::ScopedWriteLimit limit(limited[1], 5, 3);
    EXPECT_EQ(::write(other[1], bytes.data(), bytes.size()), 12);
    EXPECT_EQ(::write(limited[1], bytes.data(), bytes.size()), 5);
    EXPECT_EQ(::write(limited[1], "abc", 3), 3);
    EXPECT_EQ(::write(limited[1], bytes.data(), bytes.size()), 5);
    EXPECT_EQ(::write(limited[1], bytes.data(), bytes.size()), 12);
    EXPECT_EQ(limit.shortened(), 2u);
  }
  {
    const fault_injection::ScopedWriteLimit limit(limited[1], 0, 1);
    EXPECT_EQ(::write(limited[1], bytes.data(), bytes.size()), 0);
    EXPECT_EQ(::write(limited[1], "!", 1), 1);
    EXPECT_EQ(limit.shortened(), 1u);
  }
  EXPECT_EQ(::write(limited[1], bytes.data(), bytes.size()), 12) << "the limit outlived its scope";
  std::string moved(64, '\0');
  // The pipe holds 5 + 3 + 5 + 12 + 0 + 1 + 12 = 38 bytes, which fit the buffer of 64.
  const ssize_t got = ::read(limited[0], moved.data(), moved.size());
  ASSERT_GE(got, 0);
  moved.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(moved, "twelvabctwelvtwelve bytes!twelve bytes");
  for (const int fd : {limited[0], limited[1], other[0], other[1]}) ::close(fd);
}

struct Sighting {
  std::string path;
  bool existed = false;
  int calls = 0;
};

// Uses lstat and not mkdir, so looking does not add to the count of calls being watched. The
// context must outlive the chosen call.
void look(void* context) {
  auto& sighting = *static_cast<Sighting*>(context);
  sighting.existed = exists(sighting.path);
  ++sighting.calls;
}

// The callback runs once, just before the chosen call, which then goes on
// (or fails, when that call is also the armed one).
TEST(FaultInjection, RunsACallbackJustBeforeTheChosenCall) {
  const ssap::testing::ScratchDir scratch;
  Sighting sighting{scratch.file("two")};
  fault_injection::run_before("mkdir", 2, look, &sighting);
  EXPECT_EQ(::mkdir(scratch.file("one").c_str(), 0700), 0);
  EXPECT_FALSE(fault_injection::ran_before());
  EXPECT_EQ(::mkdir(scratch.file("two").c_str(), 0700), 0);
  EXPECT_TRUE(fault_injection::ran_before());
  EXPECT_EQ(::mkdir(scratch.file("three").c_str(), 0700), 0);
  EXPECT_EQ(sighting.calls, 1);
  EXPECT_FALSE(sighting.existed) << "the callback ran after the call";
  EXPECT_TRUE(exists(scratch.file("two")));

  Sighting refused{scratch.file("refused")};
  fault_injection::run_before("mkdir", 1, look, &refused);
  // Callback and fault are set on the same first call: both must take effect, the callback first.
  const ScopedFault fault("mkdir", 1, EACCES);
  EXPECT_EQ(::mkdir(scratch.file("refused").c_str(), 0700), -1);
  EXPECT_EQ(refused.calls, 1);
  EXPECT_TRUE(fault.fired());
}

// Refused are a function the injector does not cover, a call number of 0, and an error of 0, which
// would be a failure without a cause. The null context is never used, as the callback is not
// accepted.
TEST(FaultInjection, RefusesWhatItCannotInject) {
  EXPECT_THROW(fault_injection::arm("chdir", 1, EIO), std::invalid_argument);
  EXPECT_THROW(fault_injection::arm("read", 0, EIO), std::invalid_argument);
  EXPECT_THROW(fault_injection::arm("read", 1, 0), std::invalid_argument);
  EXPECT_THROW(fault_injection::run_before("chdir", 1, look, nullptr), std::invalid_argument);
  EXPECT_THROW(fault_injection::run_before("read", 0, look, nullptr), std::invalid_argument);
}

}  // namespace
