// The record of what scenarios hold outside the process, and its release on
// the way out: hook processes ended, homes deleted, nothing new let in.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "fixtures/sandbox_home.h"
#include "fixtures/scenario_holdings.h"
#include "platform/fs.h"
#include "platform/subprocess.h"
#include "platform/system.h"
#include "tests/doubles/script.h"
#include "tests/hook/hook_test_support.h"

namespace ssap::testing {
namespace {

// A hook process that would run for ten minutes unless it is ended.
platform::ChildProcess hanging_tool() {
  return platform::ChildProcess::start({hook_double_path(),
                                        {},
                                        {{std::string(hook_double::SCRIPT_VARIABLE), "sleep 600000\n"}},
                                        platform::ChildStdio::Piped});
}

std::uint32_t killed_status() { return platform::executable_suffix() == ".exe" ? 1u : 137u; }

TEST(ScenarioHoldings, ReleaseEndsHookProcessesAndLetsNothingNewIn) {
  ScenarioHoldings holdings;
  platform::ChildProcess running = hanging_tool();
  holdings.add_child(running);
  // Its owner waits for it meanwhile, as a scenario does.
  std::uint32_t status = 0;
  std::thread owner([&] { status = running.wait(); });

  holdings.release_abandoned(std::chrono::seconds(0));
  owner.join();
  holdings.forget_child(running);
  EXPECT_EQ(status, killed_status());

  platform::ChildProcess late = hanging_tool();
  holdings.add_child(late);
  EXPECT_EQ(late.wait(), killed_status()) << "a process started after the release is ended at once";
  holdings.forget_child(late);
  EXPECT_THROW(holdings.add_home([]() -> std::string { throw std::logic_error("no home may be made"); }), RunStopped);
}

TEST(ScenarioHoldings, ReleaseDeletesTheHomesThatTheirOwnersStillHoldAfterTheGrace) {
  const SandboxHome scratch = SandboxHome::create();
  const std::string held = platform::join_path(scratch.path(), "held");
  const std::string given_back = platform::join_path(scratch.path(), "given-back");
  ScenarioHoldings holdings;
  for (const std::string& home : {held, given_back}) {
    holdings.add_home([&] {
      platform::create_dirs(platform::join_path(home, "inner"));
      return home;
    });
  }
  platform::write_file(platform::join_path(platform::join_path(held, "inner"), "file"), "x");
  holdings.forget_home(given_back);

  holdings.release_abandoned(std::chrono::seconds(0));
  EXPECT_EQ(platform::file_kind(held), platform::FileKind::Missing);
  EXPECT_EQ(platform::file_kind(given_back), platform::FileKind::Directory) << "its owner keeps what it gave back";
}

}  // namespace
}  // namespace ssap::testing
