/*
 * Checks the entry that plant_live_halvo leaves on disk: a directory halvonest/<id> below the
 * given home, with an empty "ready" and an "info.json" compared byte for byte. Every test works in
 * its own ScratchDir, so entries from one cannot affect another. Further tests cover planting over
 * an existing entry and the AbnormalEnd raised when something blocks the path.
 */
#include "fixtures/live_registry_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "fixtures/payloads.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"

namespace {

// A fresh directory under the temporary directory, deleted with its contents.
class ScratchDir {
 public:
  ScratchDir() {
    const std::string base = platform::temp_dir();
    // Only Created ends the loop, so a directory that already exists is never adopted and later
    // deleted. If process 42 finds suffix 0 taken, it goes on to ssap-entry-test-42-1.
    for (unsigned n = 0;; ++n) {
      path_ = platform::join_path(base, "ssap-entry-test-" + std::to_string(platform::process_id()) + "-" +
                                            std::to_string(n));
      if (platform::create_dir_exclusive(path_, true) == platform::CreateDirResult::Created) break;
    }
  }
  // A copy would share the path, and the first destructor to run would delete the tree under the
  // other object.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  ~ScratchDir() { platform::remove_tree(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Binary mode keeps line endings as stored. A file that cannot be opened also reads as "", so the
// open check is what tells it from an empty one.
std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in.is_open()) << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string entry_dir(const std::string& home, const std::string& halvo_id) {
  return platform::join_path(platform::join_path(home, "halvonest"), halvo_id);
}

// Both ids go in unescaped, so pass only text that needs no JSON escaping. The same process id
// fills pid and parent_pid.
std::string expected_record(const std::string& halvo_id, const std::string& session_id) {
  const std::string pid = std::to_string(platform::process_id());
  return R"({"halvo_id":")" + halvo_id + R"(","started":"2026-05-16 00:00:00 PDT","mode":"listen","pid":)" + pid +
         R"(,"session_id":")" + session_id + R"(","state":"live","parent_pid":)" + pid + "}";
}

TEST(PlantLiveHalvo, WritesTheEntryWithTheRunnersProcessId) {
  ScratchDir home;  // holds no halvonest yet
  ssap::plant_live_halvo(home.path(), "phase33-test-clear", ssap::FIXED_SESSION_ID);

  const std::string entry = entry_dir(home.path(), "phase33-test-clear");
  EXPECT_EQ(platform::file_kind(entry), platform::FileKind::Directory);
  EXPECT_EQ(read_bytes(platform::join_path(entry, "ready")), "");
  EXPECT_EQ(read_bytes(platform::join_path(entry, "info.json")),
            expected_record("phase33-test-clear", std::string(ssap::FIXED_SESSION_ID)));
}

TEST(PlantLiveHalvo, SecondCallReplacesBothFiles) {
  ScratchDir home;
  // The first id is the longer one, so an overwrite that did not truncate would leave a tail of
  // the old record.
  ssap::plant_live_halvo(home.path(), "again", "a-session-id-much-longer-than-the-second-one");
  const std::string entry = entry_dir(home.path(), "again");
  // The first call already left "ready" empty; without these bytes the check below could not show
  // that the second call empties it.
  platform::write_file(platform::join_path(entry, "ready"), "stale");

  ssap::plant_live_halvo(home.path(), "again", "short");
  EXPECT_EQ(read_bytes(platform::join_path(entry, "ready")), "");
  EXPECT_EQ(read_bytes(platform::join_path(entry, "info.json")), expected_record("again", "short"));
}

TEST(PlantLiveHalvo, FailureEndsTheScenarioWithTheFixedMessage) {
  const std::string prefix = "an operation that must succeed returned an error: ";
  struct FailureCase {
    const char* what;
    void (*prepare)(const std::string& home);
    std::string home_below;  // the home handed over, below the scratch directory
  };
  // Each case puts an obstacle of the wrong kind in the way: a file where a directory is needed,
  // or a directory where a file must be written.
  const FailureCase cases[] = {
      {"home is a file", [](const std::string& dir) { platform::write_file(platform::join_path(dir, "f"), "x"); },
       "f"},
      {"\"ready\" is a directory",
       [](const std::string& dir) { platform::create_dirs(platform::join_path(entry_dir(dir, "id"), "ready")); }, ""},
      {"\"info.json\" is a directory",
       [](const std::string& dir) { platform::create_dirs(platform::join_path(entry_dir(dir, "id"), "info.json")); },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew per case, so an obstacle from one case is gone before the next.
    ScratchDir scratch;
    c.prepare(scratch.path());
    const std::string home = c.home_below.empty() ? scratch.path() : platform::join_path(scratch.path(), c.home_below);
    try {
      ssap::plant_live_halvo(home, "id", ssap::FIXED_SESSION_ID);
      ADD_FAILURE() << "planting did not fail";
    } catch (const ssap::AbnormalEnd& end) {
      // Only the fixed prefix is compared; the error description after it just has to be
      // non-empty.
      EXPECT_EQ(end.message().substr(0, prefix.size()), prefix);
      EXPECT_GT(end.message().size(), prefix.size()) << "no error description";
    }
  }
}

}  // namespace
