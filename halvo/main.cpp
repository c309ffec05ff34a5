// halvo: the reference hook tool. `halvo plugin-session-start` reads the
// host's hook input from stdin and answers with one line of JSON on stdout.
#include <string>
#include <vector>

#include "halvo/json_value.h"
#include "halvo/session_start.h"
#include "platform/arguments.h"
#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/path.h"
#include "platform/process_start.h"
#include "platform/stdio.h"

namespace {

constexpr int USAGE_ERROR = 2;
constexpr int RUN_ERROR = 1;

// Returns the status it was given, so that callers can report and leave in one statement. A failed
// write to stderr is dropped, since the exit status still tells of the error.
int report(std::string_view message, int status) {
  try {
    platform::write_stderr("halvo: " + std::string(message) + "\n");
  } catch (const platform::OsError&) {
  }
  return status;
}

// ZOR_HOME is taken as it is, while HOME and then USERPROFILE get ".zor" appended. A variable set
// to nothing counts as unset, and the result is empty when none serves.
std::string home_directory() {
  if (auto home = platform::env_get("ZOR_HOME"); home && !home->empty()) return *home;
  for (const char* name : {"HOME", "USERPROFILE"}) {
    if (auto home = platform::env_get(name); home && !home->empty()) return platform::join_path(*home, ".zor");
  }
  return "";
}

// The input is read and checked before the registry is looked at, so bad input ends with RUN_ERROR
// and nothing on stdout.
int plugin_session_start() {
  halvo::HookInput input;
  try {
    input = halvo::parse_hook_input(platform::read_standard_input());
  } catch (const halvo::JsonError& error) {
    return report(std::string("invalid hook input: ") + error.what(), RUN_ERROR);
  } catch (const platform::OsError& error) {
    return report(std::string("cannot read the hook input: ") + error.what(), RUN_ERROR);
  }

  halvo::Situation situation;
  situation.handoff_child = platform::env_get("HALVO_HANDOFF_CHILD") == "1";
  // An empty variable leaves session_id unset, so that the hook input's session can still be used.
  if (auto session = platform::env_get("HALVO_SESSION_ID"); session && !session->empty()) {
    situation.session_id = std::move(session);
  }
  // With no home directory the registry is not searched, and the answer is the same as for no live
  // sessions.
  if (const std::string home = home_directory(); !home.empty()) situation.live = halvo::live_entries(home);

  try {
    platform::write_stdout(halvo::session_start_envelope(halvo::session_start_context(input, situation)));
  } catch (const platform::OsError& error) {
    return report(std::string("cannot write the answer: ") + error.what(), RUN_ERROR);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  platform::prepare_process();
  const std::vector<std::string> arguments = platform::process_arguments(argc, argv);
  if (arguments.size() < 2) return report("missing subcommand; usage: halvo plugin-session-start", USAGE_ERROR);
  if (arguments[1] != "plugin-session-start") {
    return report("unknown subcommand `" + arguments[1] + "`; usage: halvo plugin-session-start", USAGE_ERROR);
  }
  if (arguments.size() > 2) return report("unexpected argument `" + arguments[2] + "`", USAGE_ERROR);
  return plugin_session_start();
}
