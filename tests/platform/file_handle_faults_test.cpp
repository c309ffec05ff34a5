// The one write loop under writes that take less than they are given or
// report that they would block, as a full pipe that a parent made
// non-blocking does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include "platform/file_handle.h"
#include "tests/support/platform/fault_injection.h"
#include "tests/support/read_back.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

struct WriteLimit {
  std::size_t most;
  unsigned long count;
};

struct WriteFault {
  unsigned long nth;
  int error;
};

TEST(WriteLoopFaults, EveryByteArrivesInOrderWhateverEachWriteTakes) {
  struct Case {
    const char* what;
    std::optional<WriteLimit> limit;
    std::optional<WriteFault> fault;
  };
  const Case cases[] = {
      {"every write short", WriteLimit{7, ULONG_MAX}, std::nullopt},
      {"the first write would block", std::nullopt, WriteFault{1, EAGAIN}},
      {"a write would block after a short one", WriteLimit{100, 1}, WriteFault{2, EAGAIN}},
      {"short writes around an interrupted one", WriteLimit{300, 2}, WriteFault{2, EINTR}},
  };
  std::string bytes;
  // A period that no piece's length divides shows a piece lost or repeated.
  for (std::size_t i = 0; i < 1000; ++i) bytes += static_cast<char>('!' + i % 89);
  for (const Case& c : cases) {
    const ScratchDir scratch;
    const std::string path = scratch.file("written");
    const platform::FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    ASSERT_TRUE(file.is_open()) << c.what;
    int code = -1;
    bool fired = false;
    unsigned long shortened = 0;
    {
      std::optional<fault_injection::ScopedWriteLimit> limit;
      std::optional<fault_injection::ScopedFault> fault;
      if (c.limit) limit.emplace(file.get(), c.limit->most, c.limit->count);
      if (c.fault) fault.emplace("write", c.fault->nth, c.fault->error);
      code = platform::write_every_byte(file.get(), bytes);
      fired = fault && fault->fired();
      shortened = limit ? limit->shortened() : 0;
    }
    EXPECT_EQ(code, 0) << c.what;
    EXPECT_EQ(file_bytes(path), bytes) << c.what;
    EXPECT_EQ(fired, c.fault.has_value()) << c.what;
    EXPECT_EQ(shortened > 0, c.limit.has_value()) << c.what;
  }
}

// Nothing written and no error is no "would block": the loop reports it
// rather than trying again for ever. Here it would get through at the
// fourth try.
TEST(WriteLoopFaults, AWriteThatTakesNothingIsAnError) {
  const ScratchDir scratch;
  const std::string path = scratch.file("written");
  const platform::FileHandle file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  ASSERT_TRUE(file.is_open());
  int code = 0;
  {
    const fault_injection::ScopedWriteLimit nothing(file.get(), 0, 3);
    code = platform::write_every_byte(file.get(), "bytes");
  }
  EXPECT_EQ(code, EIO);
  EXPECT_EQ(file_bytes(path), "");
}

}  // namespace
}  // namespace ssap::testing
