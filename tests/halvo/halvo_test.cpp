// The reference hook tool: its JSON reader, its answers, its registry scan,
// the executable's error paths, and a plain run of the runner against it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/hook_command.h"
#include "fixtures/live_registry_entry.h"
#include "fixtures/payloads.h"
#include "fixtures/pipe_drain.h"
#include "fixtures/sandbox_home.h"
#include "halvo/json_value.h"
#include "halvo/registry.h"
#include "halvo/session_start.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "platform/system.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/read_back.h"

namespace ssap::testing {
namespace {

using halvo::JsonError;
using halvo::JsonValue;

TEST(HalvoJson, ReadsWhatRfc8259Allows) {
  const JsonValue value = JsonValue::parse(
      " {\"s\":\"a\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\\ud83d\\ude00\",\"n\":-12.5e+3,\"z\":0,\"t\":true,"
      "\"f\":false,\"nil\":null,\"a\":[1,[],{}],\"s\":\"last\"}\r\n");
  ASSERT_TRUE(value.is_object());
  // The members keep the order of the text and both entries under "s", so the first one is still
  // reachable here, although a lookup by name gives the last.
  EXPECT_EQ(value.members().front().second.text(), "a\"\\/\b\f\n\r\t\xC3\xA9\xF0\x9F\x98\x80");
  // A number keeps its spelling and is not converted, so neither precision nor the form of the
  // exponent is lost.
  EXPECT_EQ(value.find("n")->text(), "-12.5e+3");
  EXPECT_EQ(value.find("z")->kind(), JsonValue::Kind::Number);
  EXPECT_TRUE(value.find("t")->boolean());
  EXPECT_EQ(value.find("f")->kind(), JsonValue::Kind::Bool);
  EXPECT_EQ(value.find("nil")->kind(), JsonValue::Kind::Null);
  EXPECT_EQ(value.find("a")->items().size(), 3u);
  EXPECT_EQ(value.string_member("s"), "last") << "a repeated key: the last one wins";
  EXPECT_EQ(value.find("missing"), nullptr);
}

TEST(HalvoJson, RefusesWhatItDoesNotAllow) {
  // Besides broken syntax the list has texts that fail for subtler reasons: lone surrogate halves,
  // a raw tab inside a string, a second value after the first, and a byte that is not UTF-8. The
  // 300 nested arrays are well formed and are refused for their depth.
  const std::string cases[] = {
      "",           "{",           "{\"a\" 1}",      "{\"a\":1,}",   "[1 2]",        "01",
      "1.",         "-",           "1e",             "tru",          "\"open",       "\"\\x\"",
      "\"\\u12\"",  "\"\\ud800\"", "\"\\udc00x\"",   "\"a\tb\"",     "{} {}",        "\"\xFF\"",
      "{'a':1}",    "nul",         std::string(300, '[') + std::string(300, ']'),
  };
  for (const std::string& text : cases) EXPECT_THROW(JsonValue::parse(text), JsonError) << text;
}

TEST(HalvoJson, StringsAreWrittenWithMinimalEscapes) {
  // Quotes, backslashes and control characters are escaped. The slash, the angle brackets and the
  // bytes of a non-ASCII character pass through as they are.
  EXPECT_EQ(halvo::json_string("<a>\"\\/\n\t\x01\xC3\xA9"), "\"<a>\\\"\\\\/\\n\\t\\u0001\xC3\xA9\"");
}

TEST(HalvoAnswer, HookInputNeedsAnObjectWithAStringSource) {
  const halvo::HookInput input = halvo::parse_hook_input(WRAPPER_PAYLOAD);
  EXPECT_EQ(input.source, "startup");
  EXPECT_EQ(input.agent_type, "mendrel");
  EXPECT_EQ(input.session_id, "00000000-0000-4000-8000-000000000000");
  // Each text is valid JSON and fails by its shape. The last one has a good source but a null
  // session_id, which is refused and not taken as absent.
  for (const char* bad : {"[]", "{}", "{\"source\":1}", "{\"source\":\"startup\",\"session_id\":null}"}) {
    EXPECT_THROW(halvo::parse_hook_input(bad), JsonError) << bad;
  }
}

TEST(HalvoAnswer, AutoPickOnlyForAPlainStartupAndReorientationOnClear) {
  // The session id decides which entry belongs to the hook: the lambda below always passes "s-1",
  // the session of `mine`. The other entry has an empty pid, so its lines leave that part out.
  const halvo::LiveEntry mine{"mine", "s-1", "listen", "812"};
  const halvo::LiveEntry other{"other", "s-2", "watch", ""};
  const auto context = [](std::string source, std::optional<std::string> agent, bool handoff,
                          std::optional<std::string> env_session, std::vector<halvo::LiveEntry> live) {
    return halvo::session_start_context({std::move(source), std::string("s-1"), std::move(agent)},
                                        {handoff, std::move(env_session), std::move(live)});
  };
  // With nothing live a plain startup still gets a block that says so, unlike the cases below that
  // answer with an empty string.
  EXPECT_EQ(context("startup", std::nullopt, false, std::nullopt, {}),
            "<zor-live-auto-pick>\nNo live halvo sessions to pick up.\n</zor-live-auto-pick>");
  // Having an agent type is not enough to suppress the list; the "mendrel" case after this one is
  // what does.
  EXPECT_EQ(context("startup", "other-agent", false, std::nullopt, {mine, other}),
            "<zor-live-auto-pick>\nLive halvo sessions you can pick up:\n"
            "- mine (session s-1, mode listen, pid 812)\n- other (session s-2, mode watch)\n</zor-live-auto-pick>");
  EXPECT_EQ(context("startup", "mendrel", false, std::nullopt, {mine}), "");
  // The third argument is the handoff flag, which silences the list even though a live entry is
  // there.
  EXPECT_EQ(context("startup", std::nullopt, true, std::nullopt, {mine}), "");
  EXPECT_EQ(context("resume", std::nullopt, false, std::nullopt, {mine}), "");
  // The matching entry stands second in the list, so it must have been found by its session and
  // not by its position.
  EXPECT_EQ(context("clear", std::nullopt, false, std::nullopt, {other, mine}),
            "<zor-reorientation>\nThis session was cleared; its live halvo session mine (session s-1, mode listen, "
            "pid 812) keeps running.\n</zor-reorientation>");
  EXPECT_EQ(context("clear", std::nullopt, false, "s-2", {other, mine}),
            "<zor-reorientation>\nThis session was cleared; its live halvo session other (session s-2, mode watch) "
            "keeps running.\n</zor-reorientation>")
      << "HALVO_SESSION_ID names the session ahead of the hook input";
  // No entry has session "s-9", and there is no fallback to the hook input's "s-1", though that
  // would have matched.
  EXPECT_EQ(context("clear", std::nullopt, false, "s-9", {mine}), "");
}

TEST(HalvoAnswer, EnvelopeIsOneLineOfJson) {
  // The line break inside the context is written as an escape, so the one real newline is the one
  // that ends the envelope.
  EXPECT_EQ(halvo::session_start_envelope("<b>\nx"),
            "{\"hookSpecificOutput\":{\"hookEventName\":\"SessionStart\",\"additionalContext\":\"<b>\\nx\"}}\n");
}

TEST(HalvoRegistry, ListsLiveEntriesWithTheirMarker) {
  SandboxHome home = SandboxHome::create();
  // A home without the registry directory is the normal first state and gives an empty list, not
  // an error.
  EXPECT_TRUE(halvo::live_entries(home.path()).empty()) << "no registry at all";
  const std::string registry = platform::join_path(home.path(), "halvonest");
  // Writes one registry entry: a directory named by the id, its info.json and, if asked, the empty
  // "ready" file that marks it as usable.
  const auto entry = [&](const std::string& id, const char* info, bool ready) {
    const std::string directory = platform::join_path(registry, id);
    platform::create_dirs(directory);
    platform::write_file(platform::join_path(directory, "info.json"), info);
    if (ready) platform::write_file(platform::join_path(directory, "ready"), "");
  };
  // Created ahead of "a-live", so that the order checked below comes from the scan and not from
  // the order of creation.
  entry("b-live", R"({"state":"live","session_id":"s","mode":"listen","pid":7})", true);
  // Has no session, mode or pid; an entry needs just the live state and the marker to be listed.
  entry("a-live", R"({"state":"live"})", true);
  entry("not-ready", R"({"state":"live"})", false);
  entry("ended", R"({"state":"ended"})", true);
  // Cut off in the middle of its JSON. One unreadable entry is passed over and must not cost the
  // caller the good ones.
  entry("broken", R"({"state":)", true);
  platform::write_file(platform::join_path(registry, "stray-file"), "");

  const std::vector<halvo::LiveEntry> live = halvo::live_entries(home.path());
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0].halvo_id, "a-live");
  EXPECT_EQ(live[1].halvo_id, "b-live");
  EXPECT_EQ(live[1].session_id, "s");
  EXPECT_EQ(live[1].mode, "listen");
  // The pid is a number in the file but is kept as text.
  EXPECT_EQ(live[1].pid, "7");
}

// The tool itself, run as the scenarios run it.
CapturedOutput run_halvo(std::vector<std::string> arguments, std::string_view input, const std::string& home) {
  // The home is passed in the child's environment alone, so the test process keeps its own
  // ZOR_HOME.
  return HookCommand(halvo_path(), std::move(arguments)).set_env("ZOR_HOME", home).set_stdin(input).run();
}

TEST(HalvoTool, AnswersWithOneEnvelopeLine) {
  SandboxHome home = SandboxHome::create();
  // The planted entry carries this test process's id, which the expected text below fills in with
  // process_id().
  plant_live_halvo(home.path(), "phase33-test-clear", FIXED_SESSION_ID);
  const CapturedOutput startup = run_halvo({"plugin-session-start"}, STARTUP_PAYLOAD, home.path());
  EXPECT_EQ(startup.status, 0u);
  EXPECT_EQ(startup.stderr_bytes.view(), "");
  // In the raw literal \n is a backslash and an n, just as the envelope spells it, while the
  // ordinary literal at the end needs \\n for the same. The raw literal ends at its closing
  // parenthesis and quote, so the parenthesis after the pid belongs to the last literal.
  EXPECT_EQ(startup.stdout_bytes.view(),
            R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"<zor-live-auto-pick>\nLive halvo sessions you can pick up:\n- phase33-test-clear (session 00000000-0000-4000-8000-000000000000, mode listen, pid )" +
                std::to_string(platform::process_id()) + ")\\n</zor-live-auto-pick>\"}}\n");
}

TEST(HalvoTool, ErrorsGoToStderrAsOneLine) {
  SandboxHome home = SandboxHome::create();
  // Status 1 stands for bad input and 2 for bad arguments. The argument cases get a valid payload,
  // so the input cannot be what they fail on.
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    std::uint32_t status;
    std::string stderr_start;
  } cases[] = {
      {{"plugin-session-start"}, "{\"source\":", 1, "halvo: invalid hook input: "},
      {{"plugin-session-start"}, "[]", 1, "halvo: invalid hook input: "},
      {{"plugin-session-start"}, "", 1, "halvo: invalid hook input: "},
      {{"session-end"}, std::string(STARTUP_PAYLOAD), 2, "halvo: unknown subcommand `session-end`"},
      {{}, std::string(STARTUP_PAYLOAD), 2, "halvo: missing subcommand"},
      {{"plugin-session-start", "extra"}, std::string(STARTUP_PAYLOAD), 2, "halvo: unexpected argument `extra`"},
  };
  for (const auto& c : cases) {
    const CapturedOutput output = run_halvo(c.arguments, c.input, home.path());
    EXPECT_EQ(output.status, c.status) << c.input;
    EXPECT_EQ(output.stdout_bytes.view(), "") << c.input;
    EXPECT_TRUE(output.stderr_bytes.view().starts_with(c.stderr_start)) << output.stderr_bytes.view();
    // The first newline is also the last byte, so the message is exactly one line, whatever detail
    // follows the fixed start.
    EXPECT_EQ(output.stderr_bytes.view().find('\n'), output.stderr_bytes.size() - 1) << output.stderr_bytes.view();
  }
}

TEST(Runner, PlainRunPassesAllFourScenariosAgainstTheReferenceTool) {
  // Nothing points elsewhere: the runner finds the tool beside itself.
  platform::ChildProcess runner = platform::ChildProcess::start(
      {sibling_executable("session-start-auto-pick"),
       {},
       {{tool_location_variable(), std::nullopt}, {runner_wrapper_variable(), std::nullopt}},
       platform::ChildStdio::Piped});
  // Closed at once, so the runner sees the end of its input and cannot wait for the test.
  runner.take_stdin().close();
  platform::PipeEnd out = runner.take_stdout();
  // Closed unread, which leaves a single pipe to drain; an open one that nobody reads could fill
  // up and stall the runner.
  runner.take_stderr().close();
  platform::ByteBuffer bytes;
  // Reading to the end comes before wait(), because a runner blocked on a full pipe would never
  // exit.
  read_to_end(out, bytes);
  const std::string report(bytes.view());
  EXPECT_EQ(runner.wait(), 0u) << report;
  EXPECT_NE(report.find("4 passed; 0 failed"), std::string::npos) << report;
}

// The runner started by a careless parent, against the reference tool: the
// double plays the parent, does `careless` to itself and then runs the runner
// in its place with `arguments`.
CapturedOutput run_runner_after(std::string_view careless, std::vector<std::string> arguments) {
  // The runner's path goes in front of its own arguments, where the double finds the program to
  // run in its place.
  arguments.insert(arguments.begin(), sibling_executable("session-start-auto-pick"));
  return HookCommand(hook_double_path(), std::move(arguments))
      .set_env("HOOK_DOUBLE_SCRIPT", std::string(careless) + "run-in-place\n")
      .set_env(tool_location_variable(), halvo_path())
      .remove_env(runner_wrapper_variable())
      .run();
}

TEST(Runner, CopesWithWhatACarelessParentLeavesIt) {
  const bool windows = platform::executable_suffix() == ".exe";
  const std::string passed = "4 passed; 0 failed";
  const std::string warned = "warning: `--logfile` is deprecated";
  // Each row is one careless script with the expected status, a part of stdout and the expected
  // stderr. With stdout closed, POSIX expects status 101 and an error after the warning, while
  // Windows expects a normal run. With stderr closed the warning has nowhere to go, so that text
  // is empty.
  const struct {
    std::string careless;
    std::uint32_t status;
    std::string out_part;  // empty: nothing at all
    std::string err;       // exactly, or its start when it ends with ": "
  } cases[] = {
      // The system reaps ended children itself while their signal is ignored.
      {"ignore-signals\n", 0, passed, warned},
      {"close-stream 0\n", 0, passed, warned},
      // Neither the log file nor anything else may take the place of a
      // closed stream. Windows knows no closed handle: a process without
      // standard output writes into nothing.
      {"close-stream 1\n", windows ? 0u : 101u, "", windows ? warned : warned + "error: io error when listing tests: "},
      {"close-stream 2\n", 0, passed, ""},
      {"ignore-signals\nclose-stream 0\nclose-stream 2\n", 0, passed, ""},
  };
  SandboxHome scratch = SandboxHome::create();
  const std::string log = platform::join_path(scratch.path(), "log.txt");
  for (const auto& c : cases) {
    // The cases share one log path. Since each successful run must leave exactly four lines, a run
    // has to replace what the previous one wrote and not append to it.
    const CapturedOutput run = run_runner_after(c.careless, {"--logfile", log});
    const std::string out(run.stdout_bytes.view());
    const std::string err(run.stderr_bytes.view());
    EXPECT_EQ(run.status, c.status) << c.careless << out << err;
    if (c.out_part.empty()) {
      EXPECT_EQ(out, "") << c.careless;
    } else {
      EXPECT_NE(out.find(c.out_part), std::string::npos) << c.careless << out;
    }
    EXPECT_TRUE(stderr_as_expected(err, c.err)) << c.careless << err;
    // Log lines only: one result word and one scenario name each.
    const std::string logged = file_bytes(log).value_or("<missing>");
    std::istringstream lines(logged);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      // After "ok " no further blank may follow from position 3 on, which leaves room for one name
      // and nothing else.
      EXPECT_TRUE(line.starts_with("ok ") && line.find(' ', 3) == std::string::npos) << c.careless << logged;
    }
    // The run that fails with 101 must still have created or emptied the log: zero lines are
    // expected, and the "<missing>" text would count as one.
    EXPECT_EQ(count, run.status == 0 ? 4u : 0u) << c.careless << logged;
  }
}

}  // namespace
}  // namespace ssap::testing
