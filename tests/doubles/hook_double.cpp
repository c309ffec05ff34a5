// A stand-in for the hook tool whose behaviour each test chooses: it runs the
// script in HOOK_DOUBLE_SCRIPT (see script.h) action by action.
//
//   out TEXT / err TEXT  write exact bytes to stdout / stderr
//   read-stdin           read stdin to its end (kept for the report)
//   flood BYTES          write BYTES to stdout and as many to stderr,
//                        alternating in blocks, before anything else
//   sleep MS             pause
//   once PATH            the first run to get here makes directory PATH and
//                        goes on; every later run goes on after the next
//                        "later" line instead
//   later                where later runs of "once" go on; a run that gets
//                        here ends
//   mkdir PATH           make directory PATH
//   linger MS            leave a copy of itself in the background that
//                        shares stdout and stderr, sleeps MS and then writes
//                        "lingered" to stdout before it ends
//   link-out TARGET      make ZOR_HOME/outside a link to directory TARGET
//   nest LEVELS          make a chain of LEVELS directories named "d", each
//                        in the one before, in ZOR_HOME
//   keep-file REL        add the bytes of ZOR_HOME/REL to the report
//   hold-file PATH       open PATH the careless way and keep it open
//   report PATH          write what it saw to PATH (see report_format.h)
//   exit CODE            end at once with CODE
//   crash                end with a memory access violation
//
// And, to play a careless parent of the program named by its own arguments:
//   ignore-signals       ignore the ended-child and broken-pipe signals
//   block-signals        block the interruption signals (SIGINT, SIGTERM,
//                        SIGHUP, SIGQUIT)
//   limit-files COUNT    allow COUNT open descriptors (POSIX)
//   close-stream FD      close standard stream FD (0, 1 or 2)
//   nonblocking FD       leave standard stream FD (1 or 2) taking only what
//                        fits (POSIX: O_NONBLOCK; Windows: a pipe's
//                        PIPE_NOWAIT), for the program to inherit
//   set-env NAME=VALUE   set a variable of its own, which the program inherits
//   chdir DIR            make DIR its working directory, which the program
//                        inherits
//   run-in-place         run its arguments (program first) in its place
//
// Without an "exit" it ends with 0 after the last action.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/arguments.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/process_start.h"
#include "platform/stdio.h"
#include "platform/subprocess.h"
#include "platform/system.h"
#include "tests/doubles/report_format.h"
#include "tests/doubles/script.h"
#include "tests/support/platform/careless_parent.h"
#include "tests/support/platform/dir_link.h"
#include "tests/support/platform/handle_census.h"
#include "tests/support/platform/nested_dirs.h"

namespace {

// The files the tests keep are a few bytes each.
constexpr std::size_t KEPT_FILE_MAX_BYTES = 1024 * 1024;

std::string home() { return platform::env_get_raw("ZOR_HOME").value_or(""); }

// Both streams fill up, in turns, so that a reader who drains one stream at a
// time leaves the double blocked on the other.
void flood(std::size_t bytes) {
  constexpr std::size_t BLOCK = 64 * 1024;
  const std::string lower = hook_double::alphabet_run('a', BLOCK + 26);
  const std::string upper = hook_double::alphabet_run('A', BLOCK + 26);
  for (std::size_t done = 0; done < bytes; done += BLOCK) {
    const std::size_t size = std::min(BLOCK, bytes - done);
    platform::write_stdout(std::string_view(lower).substr(done % 26, size));
    platform::write_stderr(std::string_view(upper).substr(done % 26, size));
  }
}

void linger(const std::string& milliseconds) {
  platform::ChildCommand command;
  command.program = platform::executable_path().value();
  command.env_changes.push_back(
      {std::string(hook_double::SCRIPT_VARIABLE), "sleep " + milliseconds + "\nout lingered\n"});
  command.stdio = platform::ChildStdio::Inherited;
  // Neither waited for nor killed: it outlives this process.
  platform::ChildProcess::start(command);
}

void write_report(const std::string& path, hook_double::Report report, const std::vector<std::string>& arguments) {
  report.arguments = arguments;
  report.cwd = platform::current_dir();
  report.pid = platform::process_id();
  for (const std::string& name : platform::env_names()) {
    report.environment.emplace_back(name, platform::env_get_raw(name).value_or(""));
  }
  std::ofstream out(platform::native_path(path), std::ios::binary | std::ios::trunc);
  out << hook_double::format_report(report);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<hook_double::Action> actions =
      hook_double::parse_script(platform::env_get_raw(hook_double::SCRIPT_VARIABLE).value_or(""));
  hook_double::Report report;
  std::list<platform::CarelessFile> held_files;
  // Taken first, before this process opens anything of its own; only when
  // asked for, as probing every handle value is slow under Wine.
  if (std::any_of(actions.begin(), actions.end(), [](const auto& action) { return action.verb == "report"; })) {
    report.inherited = platform::handles_beyond_standard_streams();
  }
  report.ignored_signals = platform::ignored_signals();
  report.blocked_signals = platform::blocked_signals();
  platform::prepare_process();
  std::optional<platform::InheritedSignalsIgnored> careless_signals;
  const std::vector<std::string> arguments = platform::process_arguments(argc, argv);

  for (auto step = actions.begin(); step != actions.end(); ++step) {
    const hook_double::Action& action = *step;
    const std::string& argument = action.argument;
    if (action.verb == "out") {
      platform::write_stdout(argument);
    } else if (action.verb == "err") {
      platform::write_stderr(argument);
    } else if (action.verb == "read-stdin") {
      report.stdin_bytes = platform::read_standard_input();
    } else if (action.verb == "flood") {
      flood(std::stoull(argument));
    } else if (action.verb == "sleep") {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::stoll(argument)));
    } else if (action.verb == "once") {
      if (platform::create_dir_exclusive(argument, false) == platform::CreateDirResult::AlreadyExists) {
        step = std::find_if(step, actions.end(), [](const auto& later) { return later.verb == "later"; });
        if (step == actions.end()) return 0;
      }
    } else if (action.verb == "later") {
      return 0;
    } else if (action.verb == "mkdir") {
      platform::create_dirs(argument);
    } else if (action.verb == "linger") {
      linger(argument);
    } else if (action.verb == "link-out") {
      if (!platform::make_dir_link(argument, platform::join_path(home(), "outside"))) return 120;
    } else if (action.verb == "nest") {
      platform::make_nested_dirs(home(), "d", std::stoull(argument));
    } else if (action.verb == "keep-file") {
      report.files.emplace_back(argument,
                                platform::read_file(platform::join_path(home(), argument), KEPT_FILE_MAX_BYTES));
    } else if (action.verb == "hold-file") {
      held_files.emplace_back(argument);
    } else if (action.verb == "report") {
      write_report(argument, report, arguments);
    } else if (action.verb == "exit") {
      return static_cast<int>(std::stoul(argument));
    } else if (action.verb == "crash") {
      platform::crash_with_access_violation();
    } else if (action.verb == "ignore-signals") {
      careless_signals.emplace();
    } else if (action.verb == "block-signals") {
      platform::block_interruption_signals();
    } else if (action.verb == "limit-files") {
      platform::limit_open_files(std::stoull(argument));
    } else if (action.verb == "close-stream") {
      platform::close_standard_stream(std::stoi(argument));
    } else if (action.verb == "nonblocking") {
      platform::make_stream_nonblocking(std::stoi(argument));
    } else if (action.verb == "set-env") {
      const std::size_t equals = argument.find('=');
      if (equals == std::string::npos) {
        platform::write_stderr("hook double: set-env without '='\n");
        return 121;
      }
      platform::env_set(argument.substr(0, equals), argument.substr(equals + 1));
    } else if (action.verb == "chdir") {
      std::filesystem::current_path(platform::native_path(argument));
    } else if (action.verb == "run-in-place") {
      platform::run_in_place({arguments.begin() + 1, arguments.end()});
    } else {
      platform::write_stderr("hook double: unknown action `" + action.verb + "`\n");
      return 121;
    }
  }
  return 0;
}
