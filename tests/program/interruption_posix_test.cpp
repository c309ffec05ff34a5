// The whole program against a hook tool that hangs, interrupted by the
// signals with which a user or a supervisor stops a process: it ends by that
// signal, and nothing it held outlives it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/sandbox_home.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/process_probe.h"
#include "tests/support/read_back.h"

namespace ssap::testing {
namespace {

// What the tool does in the second scenario, once it has marked that it
// has begun: the hook double, having reported, hangs itself; a shell script
// leaves a child of its own behind, which holds the tool's output open, and
// ends.
enum class Tool { HangingDouble, ShellLeavingAChild };

// A run of the program whose tool hangs in the second scenario; the first
// scenario's result is in the log by then.
class HangingRun {
 public:
  // `parent_script`, when given, is what the hook double does as a careless
  // parent before it starts the program in its own place.
  explicit HangingRun(Tool tool = Tool::HangingDouble, const std::string& parent_script = "")
      : tool_(tool), program_(platform::ChildProcess::start(command(parent_script))) {
    program_.take_stdin().close();
    out_reader_ = std::thread([pipe = program_.take_stdout()]() mutable { pipe_bytes(pipe); });
    err_reader_ = std::thread([pipe = program_.take_stderr()]() mutable { pipe_bytes(pipe); });
  }
  HangingRun(const HangingRun&) = delete;
  HangingRun& operator=(const HangingRun&) = delete;
  // A test that failed before the end kills what it started.
  ~HangingRun() {
    if (!ended_) {
      ::kill(pid(), SIGKILL);
      int status = 0;
      ::waitpid(pid(), &status, 0);
      try {
        ::kill(static_cast<pid_t>(hanging_process()), SIGKILL);
      } catch (const std::exception&) {
        // The tool never got as far as its mark.
      }
    }
    out_reader_.join();
    err_reader_.join();
  }

  // Waits until the tool hangs; false when it never got there.
  bool tool_hangs() const { return appears(marker("started")); }
  pid_t pid() const { return static_cast<pid_t>(program_.id()); }
  std::string log() const { return file_bytes(log_path_).value_or(""); }
  DoubleReport report() const { return read_report(marker("report")); }
  // The process that hangs once the tool has begun to: the double itself,
  // or the shell script's child. Throws when the tool never named it.
  std::uint32_t hanging_process() const {
    if (tool_ == Tool::HangingDouble) return report().pid;
    return static_cast<std::uint32_t>(std::stoul(file_bytes(marker("started")).value_or("")));
  }

  // The signal that ended the program, or nothing when it ended otherwise.
  // Bounded only so that a program that never ends fails the test.
  std::optional<int> ending_signal() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    int status = 0;
    while (::waitpid(pid(), &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > give_up) {
        ADD_FAILURE() << "the program did not end";
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended_ = true;
    if (!WIFSIGNALED(status)) {
      ADD_FAILURE() << "the program ended with status " << WEXITSTATUS(status);
      return std::nullopt;
    }
    return WTERMSIG(status);
  }

  // Everything the run held is gone: its homes, and the tool's processes.
  void expect_nothing_left() const {
    EXPECT_EQ(entries_of(temp_), std::vector<std::string>{});
    if (tool_ == Tool::HangingDouble) {
      EXPECT_FALSE(platform::process_is_running(report().pid)) << "the tool still runs";
      return;
    }
    // Nothing waits for the tool's child: it gets the moments it takes to be
    // gone once its output has closed.
    const std::uint32_t child = hanging_process();
    if (!platform::process_ends(child)) {
      ADD_FAILURE() << "the tool's child still runs";
      ::kill(static_cast<pid_t>(child), SIGKILL);
    }
  }

 private:
  std::string marker(const char* name) const { return platform::join_path(scratch_.path(), name); }

  platform::ChildCommand command(const std::string& parent_script) const {
    platform::create_dirs(temp_);
    const std::string tool_script = script({"once " + hook_double::escape(marker("first")), "exit 0", "later",
                                            "report " + hook_double::escape(marker("report")),
                                            "mkdir " + hook_double::escape(marker("started")), "sleep 600000"});
    std::vector<platform::EnvChange> env = {{tool_location_variable(), hook_double_path()},
                                            {runner_wrapper_variable(), std::nullopt},
                                            {"HOOK_DOUBLE_SCRIPT", tool_script},
                                            {"SCENARIO_THREADS", std::nullopt}};
    if (tool_ == Tool::ShellLeavingAChild) {
      // Run with the shell as its wrapper. The child's id appears whole, as
      // the mark that the tool has begun.
      const std::string shell_tool = marker("tool.sh");
      platform::write_file(shell_tool,
                           "if mkdir \"$SSAP_T_MARKS/first\" 2>/dev/null; then exit 0; fi\n"
                           "sleep 1000 &\n"
                           "echo $! >\"$SSAP_T_MARKS/child\"\n"
                           "mv \"$SSAP_T_MARKS/child\" \"$SSAP_T_MARKS/started\"\n");
      env = {{tool_location_variable(), shell_tool},
             {runner_wrapper_variable(), "/bin/sh"},
             {"SSAP_T_MARKS", scratch_.path()},
             {"SCENARIO_THREADS", std::nullopt}};
    }
    for (const char* variable : {"TMPDIR", "TMP", "TEMP"}) env.push_back({variable, temp_});
    std::vector<std::string> arguments = {"--test-threads", "1", "--logfile", log_path_};
    std::string program = sibling_executable("session-start-auto-pick");
    if (!parent_script.empty()) {
      arguments.insert(arguments.begin(), program);
      program = hook_double_path();
      env.push_back({"HOOK_DOUBLE_SCRIPT", parent_script + "set-env " +
                                               hook_double::escape("HOOK_DOUBLE_SCRIPT=" + tool_script) +
                                               "\nrun-in-place\n"});
    }
    return {program, arguments, env, platform::ChildStdio::Piped};
  }

  const Tool tool_;
  const SandboxHome scratch_ = SandboxHome::create();
  const std::string temp_ = marker("temp");
  const std::string log_path_ = marker("log");
  // Waited for here, not through program_: only the raw status tells the
  // signal apart from an exit code.
  platform::ChildProcess program_;
  bool ended_ = false;
  std::thread out_reader_;
  std::thread err_reader_;
};

TEST(Runner, EachInterruptionSignalEndsTheRunByThatSignalWithNothingLeftAndTheLogKept) {
  // SIGQUIT's default action dumps core; no core file is wanted here.
  const rlimit no_core{0, 0};
  ASSERT_EQ(::setrlimit(RLIMIT_CORE, &no_core), 0);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(::strsignal(signal_number));
    HangingRun run;
    ASSERT_TRUE(run.tool_hangs()) << "the tool never began to hang";
    const std::string logged = run.log();
    EXPECT_EQ(logged, "ok coexists_with_orrelum_reorientation_on_clear\n");
    ASSERT_EQ(::kill(run.pid(), signal_number), 0);
    EXPECT_EQ(run.ending_signal(), signal_number);
    EXPECT_TRUE(run.log().starts_with(logged));
    run.expect_nothing_left();
  }
}

// A careless parent started the program with the interruption signals
// blocked and SIGINT ignored (as a shell does to a background job): the
// program stops at SIGTERM all the same, leaves SIGINT ignored, and the tool
// starts as a shell would start it, with no signal blocked.
TEST(Runner, AStartWithInterruptionsBlockedOrIgnoredStillEndsByTheSignalsNotIgnored) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction before {};
  ASSERT_EQ(::sigaction(SIGINT, &ignore, &before), 0);
  HangingRun run(Tool::HangingDouble, "block-signals\n");
  ::sigaction(SIGINT, &before, nullptr);
  ASSERT_TRUE(run.tool_hangs()) << "the tool never began to hang";

  // SIGINT, had it been taken, would have ended the run before SIGTERM came.
  ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
  ASSERT_EQ(::kill(run.pid(), SIGTERM), 0);
  EXPECT_EQ(run.ending_signal(), SIGTERM);
  run.expect_nothing_left();
  const DoubleReport tool = run.report();
  EXPECT_EQ(tool.blocked_signals, std::vector<std::string>{});
  EXPECT_EQ(tool.ignored_signals, std::vector<std::string>{"SIGINT"});
}

// The tool has ended while its child holds its output open, so that the
// scenario still drains it: the interruption ends the child with the tool's
// process group, and the scenario then gives back its home.
TEST(Runner, AnInterruptionEndsWhatTheToolLeftRunning) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal_number));
    HangingRun run(Tool::ShellLeavingAChild);
    ASSERT_TRUE(run.tool_hangs()) << "the tool never began to hang";
    ASSERT_TRUE(platform::process_is_running(run.hanging_process())) << "the probe does not see the tool's child";
    ASSERT_EQ(::kill(run.pid(), signal_number), 0);
    EXPECT_EQ(run.ending_signal(), signal_number);
    run.expect_nothing_left();
  }
}

}  // namespace
}  // namespace ssap::testing
