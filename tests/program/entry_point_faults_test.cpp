// The process when a system call fails at a chosen point: a failure before
// the entry point's guard is up, a deletion of a home that fails once, no
// thread for interruptions, and a fatal stop while standard error is closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/hook_command.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/tool_location.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "program/entry_point.h"
#include "tests/doubles/script.h"
#include "tests/support/platform/fault_injection.h"
#include "tests/support/read_back.h"
#include "tests/support/sibling_executable.h"

namespace ssap::testing {
namespace {

TEST(EntryPointFaults, AnAllocationFailureBeforeTheGuardIsAFatalStopWithAMessage) {
  std::vector<char*> argv;
  std::string program = "session-start-auto-pick";
  std::string list = "--list";
  argv.push_back(program.data());
  argv.push_back(list.data());
  ::testing::internal::CaptureStderr();
  int status = 0;
  {
    const fault_injection::ScopedFault fault("malloc", 1, ENOMEM);
    status = run_entry_point(static_cast<int>(argv.size()), argv.data(), Registry{});
    EXPECT_TRUE(fault.fired());
  }
  const std::string error = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 101);
  EXPECT_NE(error.find("\nstd::bad_alloc\n"), std::string::npos) << error;
}

// The program, one worker at a time against the reference tool, with the
// first call of `function` failing with `error`.
HookCommand program_failing_once(const char* function, int error) {
  HookCommand runner(sibling_executable("session-start-auto-pick"), {"--test-threads", "1"});
  runner.set_env("LD_PRELOAD", FAULT_INJECTION_LIBRARY)
      .set_env("SSAP_FAULT_FUNCTION", function)
      .set_env("SSAP_FAULT_AT", "1")
      .set_env("SSAP_FAULT_ERRNO", std::to_string(error))
      .remove_env(tool_location_variable())
      .remove_env(runner_wrapper_variable());
  return runner;
}

// The first deletion of a home fails once; the run passes all the same and
// the home is deleted before the process exits.
TEST(EntryPointFaults, AHomeWhoseDeletionFailedIsDeletedBeforeTheProcessExits) {
  const SandboxHome scratch = SandboxHome::create();
  HookCommand runner = program_failing_once("rmdir", EIO);
  for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) runner.set_env(variable, scratch.path());
  const CapturedOutput output = runner.run();

  EXPECT_EQ(output.status, 0u) << output.stdout_bytes.view() << output.stderr_bytes.view();
  EXPECT_NE(output.stdout_bytes.view().find("test result: ok. 4 passed"), std::string::npos);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{});
}

// Without its thread for interruptions the program could not clean up after
// Ctrl-C: it stops before any scenario runs, saying which thread it lacks.
TEST(EntryPointFaults, AProgramThatCannotWaitForInterruptionsStopsBeforeTheRun) {
  HookCommand runner = program_failing_once("pthread_create", EAGAIN);
  const CapturedOutput output = runner.run();

  EXPECT_EQ(output.status, 101u);
  EXPECT_EQ(output.stdout_bytes.view(), "");
  EXPECT_NE(output.stderr_bytes.view().find(
                "\ncannot wait for interruptions on a thread of its own: pthread_create: "),
            std::string::npos)
      << output.stderr_bytes.view();
}

// Started by a parent that closed its standard error, the program must not
// let the log file become descriptor 2: a worker thread refused for a reason
// other than resources is a fatal stop after the log is open, and its
// message would land there. The first thread is the one that waits for
// interruptions, started before the log; the second is the first worker.
TEST(EntryPointFaults, AFatalStopWithStandardErrorClosedLeavesTheLogFileAlone) {
  const SandboxHome scratch = SandboxHome::create();
  const std::string log = platform::join_path(scratch.path(), "log.txt");
  std::string careless = "close-stream 2\n";
  for (const std::string& setting : {std::string("LD_PRELOAD=") + FAULT_INJECTION_LIBRARY,
                                    std::string("SSAP_FAULT_FUNCTION=pthread_create"), std::string("SSAP_FAULT_AT=2"),
                                    "SSAP_FAULT_ERRNO=" + std::to_string(EPERM)}) {
    careless += "set-env " + hook_double::escape(setting) + "\n";
  }
  HookCommand parent(sibling_executable("hook-double"),
                     {sibling_executable("session-start-auto-pick"), "--test-threads", "1", "--logfile", log});
  parent.set_env(hook_double::SCRIPT_VARIABLE, careless + "run-in-place\n")
      .remove_env(tool_location_variable())
      .remove_env(runner_wrapper_variable());
  const CapturedOutput output = parent.run();

  EXPECT_EQ(output.status, 101u) << output.stdout_bytes.view();
  EXPECT_EQ(output.stdout_bytes.view().find("test result:"), std::string::npos) << output.stdout_bytes.view();
  EXPECT_EQ(output.stderr_bytes.view(), "");
  // No scenario finished, so no log line either.
  EXPECT_EQ(file_bytes(log), "");
}

}  // namespace
}  // namespace ssap::testing
