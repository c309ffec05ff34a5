// The four scenarios against the hook double: each message and the order of
// the checks, what the tool is given, and that the sandbox and ZOR_HOME are
// put back whichever way a scenario ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/system.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/platform/dir_link.h"
#include "tests/support/platform/handle_census.h"
#include "tests/support/read_back.h"
#include "tests/support/scratch_dir.h"

namespace ssap {
// The bodies, each defined in its scenario's file, run here directly.
void coexists_with_orrelum_reorientation_on_clear();
void emits_auto_pick_on_clean_startup();
void rejects_mendrel_wrapper_agent_type();
void rejects_silently_when_handoff_child();
}  // namespace ssap

namespace ssap::testing {
namespace {

using hook_double::escape;

// Two layers of escaping meet here: the raw string keeps its backslashes for the double, which
// turns \n into a line end and a doubled backslash into a single one. So \\n is printed as the
// JSON escape \n and the envelope stays on one line, while the single \n at the end really ends
// that line. The constant holds no real line end, so code that adds further actions after it must
// add one first.
constexpr std::string_view ENVELOPE =
    R"(out {"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"<zor-live-auto-pick>\\nnone\\n</zor-live-auto-pick>"}}\n)";

// One run of a scenario: the script lines for the double, given without their line ends, and the
// exact message the scenario must fail with.
struct Case {
  const char* what;
  std::vector<std::string> actions;
  std::optional<std::string> failure;  // nothing: the scenario passes
};

// A new DoubleAsTool per case replaces the script of the case before, so no action carries over.
void expect_cases(void (*scenario)(), const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string actions;
    for (const std::string& action : c.actions) actions += action + "\n";
    DoubleAsTool tool(actions);
    // The whole message is compared, so a case also fails when a different check speaks first. An
    // exception other than AbnormalEnd passes through failure_of and ends the test with the
    // remaining cases unrun.
    EXPECT_EQ(failure_of(scenario), c.failure) << c.what;
  }
}

// The cases with two faults fix the order of the checks. Exit status comes first, since exit 1
// fails even with a perfect envelope; then one line must hold both hookSpecificOutput and the
// block name; then the event is checked, and the bracketed tag last. A line with event Stop and no
// brackets breaks the last two rules and must be reported for its event.
TEST(CleanStartupScenario, ChecksInOrderWithTheirMessages) {
  expect_cases(
      emits_auto_pick_on_clean_startup,
      {
          {"envelope after log lines, stderr chatter", {"out log line\\n", std::string(ENVELOPE), "out more\\n",
                                                         "err auto-pick notice\\n"}, std::nullopt},
          {"non-zero exit with a perfect envelope", {std::string(ENVELOPE), "err boom\\xff\\n", "exit 1"},
           "halvo plugin-session-start exited non-zero: status=ExitStatus(ExitStatus(1)) stderr=boom\xEF\xBF\xBD\n"},
          {"nothing printed", {"err only stderr\\n"},
           "expected stdout to contain a hookSpecificOutput line with <zor-live-auto-pick>; got stdout:\n"
           "\nstderr:\nonly stderr\n"},
          {"key and block on different lines", {"out hookSpecificOutput\\nzor-live-auto-pick\\n"},
           "expected stdout to contain a hookSpecificOutput line with <zor-live-auto-pick>; got stdout:\n"
           "hookSpecificOutput\nzor-live-auto-pick\n\nstderr:\n"},
          {"blank after the colon", {R"(out {"hookSpecificOutput":{"hookEventName": "SessionStart","c":"<zor-live-auto-pick>"}}\r\n)"},
           R"(envelope must carry SessionStart hookEventName; got: {"hookSpecificOutput":{"hookEventName": "SessionStart","c":"<zor-live-auto-pick>"}})"},
          {"another event and no tag", {R"(out {"hookSpecificOutput":{"hookEventName":"Stop","c":"zor-live-auto-pick"}})"},
           R"(envelope must carry SessionStart hookEventName; got: {"hookSpecificOutput":{"hookEventName":"Stop","c":"zor-live-auto-pick"}})"},
          {"tag written with JSON escapes", {R"(out {"hookSpecificOutput":{"hookEventName":"SessionStart","c":"\\u003czor-live-auto-pick\\u003e"}})"},
           R"(envelope must contain <zor-live-auto-pick> tag; got: {"hookSpecificOutput":{"hookEventName":"SessionStart","c":"\u003czor-live-auto-pick\u003e"}})"},
          {"crash", {"crash"},
           "halvo plugin-session-start exited non-zero: status=ExitStatus(ExitStatus(" +
               std::to_string(platform::CRASH_EXIT_STATUS) + ")) stderr="},
      });
}

// This scenario does not judge the exit status: exit 3 with no output passes. When both streams
// offend, stdout is the one reported.
TEST(WrapperAgentScenario, ChecksInOrderWithTheirMessages) {
  // Stdout is searched for the name with its angle brackets, stderr for the lower-case text
  // auto-pick anywhere. So the bare name on stdout and "Auto-pick" on stderr pass, while "no
  // auto-picking" fails.
  expect_cases(rejects_mendrel_wrapper_agent_type,
               {
                   {"non-zero exit and nothing printed", {"exit 3"}, std::nullopt},
                   {"envelope without the block, notice on stderr",
                    {R"(out {"hookSpecificOutput":{"hookEventName":"SessionStart"}}\n)", "err wrapper session\\n"},
                    std::nullopt},
                   {"block name without brackets, capitalised word", {"out zor-live-auto-pick\\n", "err Auto-pick\\n"},
                    std::nullopt},
                   {"tag on stdout and chatter on stderr", {"out x<zor-live-auto-pick>y", "err auto-pick"},
                    "mendrel-wrapper session must NOT emit <zor-live-auto-pick>; got stdout:\nx<zor-live-auto-pick>y"},
                   {"chatter on stderr", {"out fine", "err no auto-picking\\n"},
                    "mendrel-wrapper rejection must be SILENT on stderr; got stderr:\nno auto-picking\n"},
               });
}

// A notice on stderr is allowed as long as it lacks the text auto-pick, so SILENT in the message
// is narrower than it sounds.
TEST(HandoffChildScenario, ChecksInOrderWithTheirMessages) {
  expect_cases(rejects_silently_when_handoff_child,
               {
                   {"non-zero exit and nothing printed", {"exit 1"}, std::nullopt},
                   {"notice without the word", {"err handoff child, skipping\\n"}, std::nullopt},
                   {"tag on stdout and chatter on stderr", {"out <zor-live-auto-pick>\\n", "err auto-pick"},
                    "HALVO_HANDOFF_CHILD=1 must reject <zor-live-auto-pick> emission; got stdout:\n<zor-live-auto-pick>\n"},
                   {"chatter on stderr", {"err skipping auto-pick\\xff"},
                    "HALVO_HANDOFF_CHILD=1 rejection must be SILENT on stderr; got stderr:\nskipping auto-pick\xEF\xBF\xBD"},
               });
}

// The reorientation block may be printed on this path; it is the auto-pick tag beside it that
// fails, and before stderr is looked at.
TEST(ClearSourceScenario, ChecksInOrderWithTheirMessages) {
  expect_cases(coexists_with_orrelum_reorientation_on_clear,
               {
                   {"reorientation only", {"out <zor-reorientation>x</zor-reorientation>\\n"}, std::nullopt},
                   {"nothing, non-zero exit", {"exit 2"}, std::nullopt},
                   {"reorientation and the tag", {"out <zor-reorientation/>\\n<zor-live-auto-pick>\\n", "err auto-pick"},
                    "source=clear must NOT emit <zor-live-auto-pick> (disjointness with reorientation path); got "
                    "stdout:\n<zor-reorientation/>\n<zor-live-auto-pick>\n"},
                   {"chatter on stderr", {"err auto-pick off\\n"},
                    "source=clear path must be SILENT on auto-pick stderr; got stderr:\nauto-pick off\n"},
               });
}

// Runs `scenario` with the double reporting what it saw.
DoubleReport seen_by_tool(void (*scenario)(), const std::string& extra_actions = "") {
  // Declared before the double so that it is destroyed after it; the report is read into the
  // return value while the directory is still there.
  const ScratchDir scratch;
  const std::string report_path = platform::join_path(scratch.path(), "report");
  // The extra actions must end with a line end, or their last line would run into read-stdin.
  // Input is read before the report is written, because the report carries the input bytes. The
  // path is escaped since a backslash in it would otherwise be taken as an escape.
  DoubleAsTool tool(extra_actions + "read-stdin\nreport " + escape(report_path) + "\n");
  // The scenario has to pass here, so the extra actions must supply whatever output it requires.
  EXPECT_EQ(failure_of(scenario), std::nullopt);
  return read_report(report_path);
}

TEST(Scenarios, ToolGetsItsInputAndEnvironment) {
  // The runner's own environment is given values that differ from what the scenarios should pass
  // on, so a value that leaks through to the tool shows up.
  ScopedEnv handoff("HALVO_HANDOFF_CHILD");
  ScopedEnv guard("ZOR_TRAMPOLINE_GUARD");
  ScopedEnv session("HALVO_SESSION_ID");
  handoff.set("0");
  guard.set("outer");
  session.set("another-session");

  // Only the startup scenario needs output to pass; the other three are content with a silent
  // tool.
  const DoubleReport startup = seen_by_tool(emits_auto_pick_on_clean_startup, std::string(ENVELOPE) + "\n");
  EXPECT_EQ(startup.stdin_bytes, R"({"source":"startup","session_id":"00000000-0000-4000-8000-000000000000"})");
  // Absent is required, not merely different from the runner's "0".
  EXPECT_EQ(startup.env("HALVO_HANDOFF_CHILD"), std::nullopt);
  EXPECT_EQ(startup.env("ZOR_TRAMPOLINE_GUARD"), std::nullopt);

  const DoubleReport wrapper = seen_by_tool(rejects_mendrel_wrapper_agent_type);
  EXPECT_EQ(wrapper.stdin_bytes,
            R"({"source":"startup","agent_type":"mendrel","session_id":"00000000-0000-4000-8000-000000000000"})");
  EXPECT_EQ(wrapper.env("HALVO_HANDOFF_CHILD"), std::nullopt);
  EXPECT_EQ(wrapper.env("ZOR_TRAMPOLINE_GUARD"), std::nullopt);

  const DoubleReport handoff_child = seen_by_tool(rejects_silently_when_handoff_child);
  EXPECT_EQ(handoff_child.stdin_bytes, R"({"source":"startup","session_id":"00000000-0000-4000-8000-000000000000"})");
  // The runner's "0" must be replaced, not inherited.
  EXPECT_EQ(handoff_child.env("HALVO_HANDOFF_CHILD"), "1");

  const DoubleReport clear = seen_by_tool(coexists_with_orrelum_reorientation_on_clear);
  EXPECT_EQ(clear.stdin_bytes, R"({"source":"clear","session_id":"00000000-0000-4000-8000-000000000000"})");
  // The variable has to match the session_id sent on stdin, in place of the runner's
  // another-session.
  EXPECT_EQ(clear.env("HALVO_SESSION_ID"), "00000000-0000-4000-8000-000000000000");
  EXPECT_EQ(clear.env("ZOR_TRAMPOLINE_GUARD"), "1");
  EXPECT_EQ(clear.env("HALVO_HANDOFF_CHILD"), std::nullopt);

  // What the scenarios set or removed for the tool must not remain changed in this process.
  for (const char* name : {"HALVO_HANDOFF_CHILD", "ZOR_TRAMPOLINE_GUARD", "HALVO_SESSION_ID"}) {
    EXPECT_NE(platform::env_get(name), std::nullopt) << name << " is still the runner's own";
  }
  EXPECT_EQ(platform::env_get("HALVO_SESSION_ID"), "another-session");
}

TEST(Scenarios, ClearSourcePlantsTheLiveEntryForTheRunner) {
  // The keep-file actions come before the report so that the report includes the contents of both
  // files as the tool found them.
  const DoubleReport seen = seen_by_tool(coexists_with_orrelum_reorientation_on_clear,
                                         "keep-file halvonest/phase33-test-clear/ready\n"
                                         "keep-file halvonest/phase33-test-clear/info.json\n");
  // Shows that the tool is a separate process, which gives the pid in the record below its
  // meaning: it must be the runner's, not the tool's.
  EXPECT_NE(seen.pid, platform::process_id());
  // The marker has to exist and be empty; a name the report does not list would throw instead.
  EXPECT_EQ(seen.file("halvonest/phase33-test-clear/ready"), "");
  EXPECT_EQ(seen.file("halvonest/phase33-test-clear/info.json"),
            live_record_json("phase33-test-clear", "00000000-0000-4000-8000-000000000000"));
}

TEST(Scenarios, SandboxAndZorHomeArePutBackWhicheverWayTheyEnd) {
  ScopedEnv zor_home("ZOR_HOME");
  // A real value tells putting the variable back apart from merely removing it.
  zor_home.set("before");
  const ScratchDir outside;
  // This file lies behind the link the tool leaves in its home, so it is lost if the clean-up
  // follows the link.
  const std::string kept = platform::join_path(outside.path(), "kept");
  platform::write_file(kept, "survives");
  const ScratchDir scratch;
  const std::string report_path = platform::join_path(scratch.path(), "report");

  // Where the system can make one, the tool leaves behind a link to a
  // directory outside its home.
  const bool linked = platform::make_dir_link(outside.path(), platform::join_path(scratch.path(), "probe"));

  // Four scenarios, each once passing and once failing, make eight runs.
  for (void (*scenario)() : {emits_auto_pick_on_clean_startup, rejects_mendrel_wrapper_agent_type,
                             rejects_silently_when_handoff_child, coexists_with_orrelum_reorientation_on_clear}) {
    for (const bool fails : {false, true}) {
      // The report goes first so that it is written before the failing variant reaches exit 1.
      std::string actions = "report " + escape(report_path) + "\n";
      if (linked) actions += "link-out " + escape(outside.path()) + "\n";
      if (fails) {
        // One script fails all four: the startup scenario stops at exit 1, the other three at the
        // tag on stdout.
        actions += "out <zor-live-auto-pick>\nerr auto-pick\nexit 1\n";
      } else if (scenario == emits_auto_pick_on_clean_startup) {
        actions += std::string(ENVELOPE) + "\n";
      }
      DoubleAsTool tool(actions);
      const std::optional<std::string> failure = failure_of(scenario);
      EXPECT_EQ(failure.has_value(), fails);

      // The tool's own ZOR_HOME is the only trace of where the sandbox was, as the scenario has
      // already ended.
      const std::optional<std::string> home = read_report(report_path).env("ZOR_HOME");
      // Stops the test here, because the next line dereferences the value.
      ASSERT_TRUE(home.has_value());
      EXPECT_EQ(platform::file_kind(*home), platform::FileKind::Missing) << *home;
      EXPECT_EQ(platform::env_get("ZOR_HOME"), "before");
      EXPECT_EQ(file_bytes(kept), "survives");
    }
  }
}

}  // namespace
}  // namespace ssap::testing
