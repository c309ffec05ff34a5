/*
 * Checks how a sandbox directory gets its name, what happens when names collide, and when the
 * directory is deleted. The plain tests use the real temporary directory and the default source of
 * random numbers. The SandboxBase tests use a base directory of their own, plant colliding names
 * in it, and pass create_with a ScriptedSource whose numbers are known. The resulting path, the
 * count of draws and the recorded reseeds then show which attempts were made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/os_error.h"
#include "platform/system.h"

namespace {

using ssap::SandboxHome;

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole string comes
// back.
std::string last_component(const std::string& path) {
  return path.substr(path.find_last_of(platform::path_separator()) + 1);
}

// A base directory of its own, so that names can be planted in it.
class SandboxBase : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string temp = platform::temp_dir();
    if (!platform::is_absolute_path(temp)) temp = platform::join_path(platform::current_dir(), temp);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and process id keep bases apart when several tests or test processes run at
    // the same time.
    base_ = platform::join_path(temp, std::string("ssap-base-") + info->name() + "-" +
                                          std::to_string(platform::process_id()));
    // A run that was killed may have left this directory behind under a reused process id. The
    // exclusive creation below reports Created just for a new directory, so leftovers must go
    // first.
    platform::remove_tree(base_);
    ASSERT_EQ(platform::create_dir_exclusive(base_, false), platform::CreateDirResult::Created);
  }
  void TearDown() override { platform::remove_tree(base_); }

  // The ASSERT here ends plant() alone; a calling test goes on, with the failure recorded.
  void plant(std::string_view name) const {
    ASSERT_EQ(platform::create_dir_exclusive(platform::join_path(base_, name), false),
              platform::CreateDirResult::Created);
  }

  std::string base_;
};

// Hands out the given character indexes, then the last one for ever, and
// records when the reseed came.
struct ScriptedSource {
  // The script must hold at least one value, because source() repeats the last one once the script
  // runs out.
  explicit ScriptedSource(std::vector<std::uint64_t> script) : script_(std::move(script)) {}

  // Both callbacks capture this object's address, so it must outlive the source and stay where it
  // is while the source is in use.
  SandboxHome::NameSource source() {
    return {[this] {
              const std::uint64_t value = script_[std::min(draws_, script_.size() - 1)];
              // Counts on past the end of the script, so draws_ is the number of values handed out
              // and not a position in script_.
              ++draws_;
              return value;
            },
            [this] { reseeds_at_.push_back(draws_); }};
  }

  std::vector<std::uint64_t> script_;
  std::size_t draws_ = 0;
  // One entry for each reseed: the number of draws made before it. An 18 means that three names of
  // six characters had been drawn.
  std::vector<std::size_t> reseeds_at_;
};

// Turns a wanted name into the draws that produce it: "BBBBBB" becomes six times 1. The characters
// must come from kAlphabet, as find() gives npos for others.
std::vector<std::uint64_t> indexes_of(std::string_view six) {
  std::vector<std::uint64_t> values;
  for (char c : six) values.push_back(kAlphabet.find(c));
  return values;
}

TEST(SandboxHome, IsAFreshEmptyDirectoryNamedByTheRuleAndGoneAfterwards) {
  std::string path;
  {
    const SandboxHome home = SandboxHome::create();
    path = home.path();
    EXPECT_TRUE(platform::is_absolute_path(path)) << path;
    EXPECT_NE(path.back(), platform::path_separator());
    EXPECT_EQ(platform::file_kind(path), platform::FileKind::Directory);
    EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(path)));

    const std::string name = last_component(path);
    // Four characters for ".tmp" and six drawn ones.
    ASSERT_EQ(name.size(), 10u) << name;
    EXPECT_EQ(name.substr(0, 4), ".tmp");
    EXPECT_EQ(name.find_first_not_of(kAlphabet, 4), std::string::npos) << name;

    std::string parent = platform::temp_dir();
    if (!platform::is_absolute_path(parent)) parent = platform::join_path(platform::current_dir(), parent);
    EXPECT_EQ(path, platform::join_path(parent, name));

    // Whatever is put inside goes with it.
    platform::create_dirs(platform::join_path(platform::join_path(path, "halvonest"), "entry"));
    platform::write_file(platform::join_path(path, "file.json"), "{}");
  }
  // Checked after the inner scope has ended, since the directory goes when the home is destroyed,
  // along with the nested directory and the file put in it.
  EXPECT_EQ(platform::file_kind(path), platform::FileKind::Missing);
}

TEST(SandboxHome, TwoInARowAreDistinctAndSeeNothingOfEachOther) {
  std::string first_path;
  {
    const SandboxHome first = SandboxHome::create();
    first_path = first.path();
    platform::write_file(platform::join_path(first.path(), "left-behind"), "x");
  }
  const SandboxHome second = SandboxHome::create();
  EXPECT_NE(second.path(), first_path);
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(second.path())));
}

TEST(SandboxHome, MovedFromHomeDeletesNothing) {
  SandboxHome home = SandboxHome::create();
  const std::string path = home.path();
  {
    // The new owner dies at the end of this scope while the moved-from home is still alive, so the
    // directory's absence below is the new owner's doing. The moved-from home is destroyed later,
    // with nothing left at the path.
    const SandboxHome moved(std::move(home));
    EXPECT_EQ(moved.path(), path);
  }
  EXPECT_EQ(platform::file_kind(path), platform::FileKind::Missing);
}

TEST_F(SandboxBase, DrawsAreMappedUniformlyAndTheTopRemainderIsDrawnAgain) {
  // 2^64 is 16 more than a multiple of 62; those 16 top values would favour
  // "A".."P", so they are thrown back.
  const std::uint64_t top = UINT64_MAX;
  // The first two values lie in the top 16 and are skipped. The rest are taken modulo 62: 63 gives
  // 1 (B), 150 gives 26 (a), then 61 (9), 0 (A), 35 (j) and 3 (D). Two skipped draws and six used
  // ones make the eight counted below.
  ScriptedSource script({top, top - 15, 62 + 1, 2 * 62 + 26, 61, 0, 35, 3});
  SandboxHome::NameSource source = script.source();
  const SandboxHome home = SandboxHome::create_with(base_, source);
  EXPECT_EQ(last_component(home.path()), ".tmpBa9AjD");
  EXPECT_EQ(script.draws_, 8u);
}

TEST_F(SandboxBase, CollidingNamesAreRetriedWithOneReseedBeforeTheFourthAttempt) {
  plant(".tmpAAAAAA");
  plant(".tmpBBBBBB");
  plant(".tmpCCCCCC");
  std::vector<std::uint64_t> script;
  for (std::string_view six : {"AAAAAA", "BBBBBB", "CCCCCC", "DDDDDD"}) {
    const auto values = indexes_of(six);
    script.insert(script.end(), values.begin(), values.end());
  }
  ScriptedSource scripted(script);
  SandboxHome::NameSource source = scripted.source();
  const SandboxHome home = SandboxHome::create_with(base_, source);
  EXPECT_EQ(home.path(), platform::join_path(base_, ".tmpDDDDDD"));
  ASSERT_EQ(scripted.reseeds_at_.size(), 1u);
  // Three planted names use up 18 draws, and the reseed comes before the 19th, the first character
  // of the fourth name.
  EXPECT_EQ(scripted.reseeds_at_[0], 3u * 6u);
}

TEST_F(SandboxBase, NoReseedWhenAnEarlyNameIsFree) {
  plant(".tmpAAAAAA");
  plant(".tmpBBBBBB");
  std::vector<std::uint64_t> script;
  for (std::string_view six : {"AAAAAA", "BBBBBB", "CCCCCC"}) {
    const auto values = indexes_of(six);
    script.insert(script.end(), values.begin(), values.end());
  }
  ScriptedSource scripted(script);
  SandboxHome::NameSource source = scripted.source();
  const SandboxHome home = SandboxHome::create_with(base_, source);
  EXPECT_EQ(home.path(), platform::join_path(base_, ".tmpCCCCCC"));
  // The third name is free, so the attempts end just short of the point where the reseed would
  // come.
  EXPECT_TRUE(scripted.reseeds_at_.empty());
}

TEST_F(SandboxBase, AGeneratorThatAlwaysCollidesEndsWithTooManyTemporaryFiles) {
  plant(".tmpAAAAAA");
  // Index 0 is repeated for ever, so each attempt asks for ".tmpAAAAAA" again, even after the
  // reseed.
  ScriptedSource scripted({0});
  SandboxHome::NameSource source = scripted.source();
  try {
    SandboxHome home = SandboxHome::create_with(base_, source);
    FAIL() << "created " << home.path();
  } catch (const ssap::TooManyTemporaryFiles& error) {
    EXPECT_EQ(error.code(), std::make_error_code(std::errc::file_exists));
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("too many temporary files exist", 0), 0u) << text;
    EXPECT_NE(text.find(base_), std::string::npos) << text;
  }
  // The full number of attempts was made, at six draws each, and the reseed came once and not
  // again on later collisions.
  EXPECT_EQ(scripted.draws_, std::size_t{SandboxHome::kAttempts} * 6);
  ASSERT_EQ(scripted.reseeds_at_.size(), 1u);
  EXPECT_EQ(scripted.reseeds_at_[0], 3u * 6u);
  // Nothing but the planted entry was made.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::u8path(base_)),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(SandboxBase, AnyOtherFailureEndsAtOnceNamingThePath) {
  const std::string missing_base = platform::join_path(base_, "missing");
  // Index 5 is "F", which makes the name in the expected message predictable.
  ScriptedSource scripted({5});
  SandboxHome::NameSource source = scripted.source();
  try {
    SandboxHome home = SandboxHome::create_with(missing_base, source);
    FAIL() << "created " << home.path();
  } catch (const platform::OsError& error) {
    EXPECT_NE(std::string(error.what()).find(platform::join_path(missing_base, ".tmpFFFFFF")), std::string::npos)
        << error.what();
  }
  // Six draws are a single name: a missing parent is not a collision, so there is no second
  // attempt.
  EXPECT_EQ(scripted.draws_, 6u);
  EXPECT_TRUE(scripted.reseeds_at_.empty());
}

}  // namespace
