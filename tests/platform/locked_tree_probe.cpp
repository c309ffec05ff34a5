// Deletes a tree whose directories their owner may not write, read or search
// (or, on Windows, that are read-only), as a process without the superuser's
// privileges, for whom such permissions count. The tree is built in the
// directory named by the only argument, beside a locked directory outside it
// that a link in the tree points to. Prints one line for each finding:
//
//   removed | not removed              what the deletion reported
//   tree gone | tree left              whether the tree is still there
//   outside untouched | outside changed
//
// and ends with 0; with 2 when the process may not build in that directory.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/arguments.h"
#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/process_start.h"
#include "platform/stdio.h"
#include "tests/support/platform/dir_link.h"
#include "tests/support/platform/privileges.h"

namespace {

namespace fs = std::filesystem;
using platform::join_path;

void lock(const std::string& path, fs::perms perms) { fs::permissions(fs::u8path(path), perms); }

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_process();
  const std::vector<std::string> arguments = platform::process_arguments(argc, argv);
  if (arguments.size() != 2) {
    platform::write_stderr("usage: locked-tree-probe DIRECTORY\n");
    return 64;
  }
  platform::give_up_superuser();

  const std::string outside = join_path(arguments[1], "outside");
  const std::string tree = join_path(arguments[1], "tree");
  try {
    platform::create_dir_exclusive(outside, false);
  } catch (const platform::OsError& error) {
    platform::write_stdout(std::string("no room: ") + error.what() + "\n");
    return 2;
  }
  platform::write_file(join_path(outside, "keep.txt"), "precious");

  // Each locked directory holds a file and a directory locked the same way.
  constexpr fs::perms READ_SEARCH = fs::perms::owner_read | fs::perms::owner_exec;
  const std::pair<const char*, fs::perms> LOCKS[] = {
      {"read-search", READ_SEARCH},
      {"nothing", fs::perms::none},
      {"write-search", fs::perms::owner_write | fs::perms::owner_exec},
      {"read-write", fs::perms::owner_read | fs::perms::owner_write},
  };
  platform::create_dirs(tree);
  platform::write_file(join_path(tree, "plain.txt"), "p");
  const bool linked = platform::make_dir_link(outside, join_path(tree, "link"));
  for (const auto& [name, perms] : LOCKS) {
    const std::string dir = join_path(tree, name);
    const std::string inner = join_path(dir, "inner");
    platform::create_dirs(inner);
    platform::write_file(join_path(dir, "file.txt"), "f");
    platform::write_file(join_path(inner, "file.txt"), "f");
    if (linked) platform::make_dir_link(outside, join_path(inner, "link"));
    lock(inner, perms);
    lock(dir, perms);
  }
  lock(outside, READ_SEARCH);
  const fs::perms outside_before = fs::status(fs::u8path(outside)).permissions();

  const bool removed = platform::remove_tree(tree);
  const bool gone = platform::file_kind(tree) == platform::FileKind::Missing;
  const bool untouched = fs::status(fs::u8path(outside)).permissions() == outside_before &&
                         platform::file_kind(join_path(outside, "keep.txt")) == platform::FileKind::File;
  platform::write_stdout(std::string(removed ? "removed" : "not removed") + "\n" + (gone ? "tree gone" : "tree left") +
                         "\n" + (untouched ? "outside untouched" : "outside changed") + "\n");
  return 0;
}
