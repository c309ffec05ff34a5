// The start that the scenario bodies share: what is held while the run is
// prepared, what the body gets back, and that every way of failing releases
// what was taken, in order, and reports where the body started.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "fixtures/hook_command.h"
#include "fixtures/sandboxed_hook_run.h"
#include "fixtures/scenario_lock.h"
#include "platform/fs.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/hook/hook_test_support.h"

namespace ssap::testing {
namespace {

bool lock_is_free() {
  bool free = false;
  // From another thread, since the test's own thread may hold it.
  std::thread([&] {
    free = scenario_lock().try_lock();
    if (free) scenario_lock().unlock();
  }).join();
  return free;
}

// What the preparation saw; a plain function pointer cannot capture.
struct Preparation {
  bool called = false;
  bool lock_free = true;
  std::string home;
  std::optional<std::string> zor_home;
  platform::FileKind home_kind = platform::FileKind::Missing;
};
Preparation prepared;

HookCommand record_and_command(const std::string& home) {
  prepared.called = true;
  prepared.lock_free = lock_is_free();
  prepared.home = home;
  prepared.zor_home = platform::env_get("ZOR_HOME");
  prepared.home_kind = platform::file_kind(home);
  platform::write_file(platform::join_path(home, "planted"), "x");
  return hook_command(home).set_stdin("payload");
}

TEST(SandboxedHookRun, PreparesWithLockAndHomeTakenAndHandsBackTheDecodedRun) {
  ScopedEnv zor_home("ZOR_HOME");
  zor_home.set("before");
  DoubleAsTool tool(script({"read-stdin", "out got \\xff\\n", "err said\\n", "exit 3"}));
  prepared = {};
  std::string home;
  {
    const SandboxedHookRun run(record_and_command);
    EXPECT_TRUE(prepared.called);
    EXPECT_FALSE(prepared.lock_free);
    EXPECT_EQ(prepared.zor_home, prepared.home);
    EXPECT_EQ(prepared.home_kind, platform::FileKind::Directory);
    EXPECT_EQ(run.output().status, 3u);
    EXPECT_EQ(run.stdout_text(), "got \xEF\xBF\xBD\n");
    EXPECT_EQ(run.stderr_text(), "said\n");
    EXPECT_EQ(platform::file_kind(platform::join_path(prepared.home, "planted")), platform::FileKind::File);
    home = prepared.home;
  }
  EXPECT_EQ(platform::file_kind(home), platform::FileKind::Missing);
  EXPECT_EQ(platform::env_get("ZOR_HOME"), "before");
  EXPECT_TRUE(lock_is_free());
}

HookCommand plant_then_fail(const std::string& home) {
  prepared.home = home;
  platform::write_file(platform::join_path(home, "planted"), "x");
  fail("planting failed");
}

TEST(SandboxedHookRun, FailuresReleaseWhatWasTakenAndNameTheBodysLine) {
  ScopedEnv zor_home("ZOR_HOME");
  zor_home.set("before");
  prepared = {};
  try {
    const SandboxedHookRun run(plant_then_fail);
    ADD_FAILURE() << "the preparation's failure must end the body";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.message(), "planting failed");
  }
  EXPECT_EQ(platform::file_kind(prepared.home), platform::FileKind::Missing);
  EXPECT_EQ(platform::env_get("ZOR_HOME"), "before");
  EXPECT_TRUE(lock_is_free());

  // A temporary directory that does not exist makes creation fail. POSIX
  // reads TMPDIR, Windows TMP (then TEMP).
  const std::string missing = platform::join_path(platform::current_dir(), "ssap-no-such-dir");
  const ScopedEnv tmpdir("TMPDIR"), tmp("TMP"), temp("TEMP");
  for (const ScopedEnv* variable : {&tmpdir, &tmp, &temp}) variable->set(missing);
  prepared = {};
  std::uint32_t body_line = 0;
  try {
    body_line = __LINE__ + 1;
    const SandboxedHookRun run(record_and_command);
    ADD_FAILURE() << "a sandbox in a missing directory must end the body";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.message().rfind("an operation that must succeed returned an error: ", 0), 0u) << end.message();
    EXPECT_TRUE(std::string(end.location().file).ends_with("sandboxed_hook_run_test.cpp")) << end.location().file;
    EXPECT_EQ(end.location().line, body_line);
  }
  EXPECT_FALSE(prepared.called);
  EXPECT_EQ(platform::env_get("ZOR_HOME"), "before");
  EXPECT_TRUE(lock_is_free());
}

}  // namespace
}  // namespace ssap::testing
