// What the file functions do between two system calls: the flags of the
// descriptor a file is read through, and deletion when the tree changes
// under it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "tests/support/platform/dir_link.h"
#include "tests/support/platform/fault_injection.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

struct Probe {
  int descriptor;
  int flags = -1;
};

void look_at_descriptor(void* context) {
  auto& probe = *static_cast<Probe*>(context);
  probe.flags = ::fcntl(probe.descriptor, F_GETFD);
}

// A file read while another thread starts a program must not be inherited
// by it. The file gets the lowest free descriptor, looked at as it is
// checked, before the first read.
TEST(FsFaults, AFileIsReadThroughADescriptorClosedOnExec) {
  const ScratchDir scratch;
  const std::string path = scratch.file("read");
  platform::write_file(path, "bytes");
  const int lowest_free = ::dup(STDIN_FILENO);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  Probe probe{lowest_free};
  fault_injection::run_before("fstat", 1, look_at_descriptor, &probe);
  EXPECT_EQ(platform::read_file(path, 5), "bytes");
  ASSERT_TRUE(fault_injection::ran_before());
  ASSERT_NE(probe.flags, -1);
  EXPECT_NE(probe.flags & FD_CLOEXEC, 0);
}

// A close is where a network file system may first tell that a write was
// lost: a file whose close fails is not written.
TEST(FsFaults, AFileWhoseCloseFailsIsNotWritten) {
  const ScratchDir scratch;
  const std::string path = scratch.file("written");
  const fault_injection::ScopedFault fault("close", 1, EIO);
  try {
    platform::write_file(path, "bytes");
    ADD_FAILURE() << "a failed close was not reported";
  } catch (const platform::OsError& error) {
    EXPECT_EQ(error.code(), EIO);
    EXPECT_EQ(std::string(error.what()).rfind("close " + path + ": ", 0), 0u) << error.what();
  }
  EXPECT_TRUE(fault.fired());
}

struct Swap {
  std::string entry;    // the directory inside the tree
  std::string aside;    // where it goes
  std::string outside;  // what the link in its place points at
  bool done = false;
};

void swap_for_link(void* context) {
  auto& swap = *static_cast<Swap*>(context);
  swap.done = std::rename(swap.entry.c_str(), swap.aside.c_str()) == 0 &&
              platform::make_dir_link(swap.outside, swap.entry);
}

TEST(FsFaults, ADirectorySwappedForALinkWhileTheTreeIsDeletedIsNeverEntered) {
  const ScratchDir scratch;
  const std::string tree = scratch.file("tree");
  const std::string outside = scratch.file("outside");
  platform::create_dirs(platform::join_path(tree, "sub"));
  platform::create_dirs(outside);
  const std::string kept = platform::join_path(outside, "kept");
  platform::write_file(kept, "x");

  // The tree itself is opened first, then "sub", once unlinking it as a
  // file has failed.
  Swap swap{platform::join_path(tree, "sub"), scratch.file("aside"), outside};
  fault_injection::run_before("openat", 2, swap_for_link, &swap);
  platform::remove_tree(tree);
  ASSERT_TRUE(fault_injection::ran_before());
  ASSERT_TRUE(swap.done);
  EXPECT_EQ(platform::file_kind(kept), platform::FileKind::File);
}

}  // namespace
}  // namespace ssap::testing
