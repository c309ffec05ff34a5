// The program's output as README.md shows it, produced again: each fenced
// block after a line `<!-- output sample "NAME" -->` is what the run NAME
// below prints, and the first column of the table after
// `<!-- common faults -->` holds the start of every message that the faults
// below make a scenario print. The samples show what a POSIX system prints
// (the names of its calls, `/` in paths).
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/doubles/script.h"
#include "tests/support/hook_test_support.h"
#include "tests/support/read_back.h"
#include "tests/support/runner_settings.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

std::string readme() {
  const std::optional<std::string> text = file_bytes(README_PATH);
  if (!text) throw std::runtime_error("cannot read " README_PATH);
  return *text;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Each marked block's lines, each with its line feed, by the name in its marker.
std::map<std::string, std::string> output_samples(const std::string& markdown) {
  const std::regex marker(R"re(<!-- output sample "([a-z_]+)" -->)re");
  const std::vector<std::string> lines = lines_of(markdown);
  std::map<std::string, std::string> samples;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::smatch name;
    if (!std::regex_match(lines[i], name, marker)) continue;
    if (i + 1 == lines.size() || !lines[i + 1].starts_with("```")) {
      throw std::runtime_error("no fenced block after the marker of " + name.str(1));
    }
    std::string block;
    for (i += 2; i < lines.size() && lines[i] != "```"; ++i) block += lines[i] + "\n";
    if (!samples.emplace(name.str(1), block).second) throw std::runtime_error("two samples named " + name.str(1));
  }
  return samples;
}

// The code spans of the first column of the table after the faults marker.
std::set<std::string> fault_table_messages(const std::string& markdown) {
  const std::vector<std::string> lines = lines_of(markdown);
  std::size_t row = 0;
  while (row < lines.size() && lines[row] != "<!-- common faults -->") ++row;
  // Past the marker, the header and the line under it, which name no message.
  row += 3;
  std::set<std::string> messages;
  const std::regex code_span("`([^`]+)`");
  for (; row < lines.size() && lines[row].starts_with("|"); ++row) {
    const std::string first_cell = lines[row].substr(1, lines[row].find('|', 1) - 1);
    for (std::sregex_iterator span(first_cell.begin(), first_cell.end(), code_span), end; span != end; ++span) {
      messages.insert(span->str(1));
    }
  }
  return messages;
}

// What differs from run to run: thread ids, the run's time and the random
// part of a sandbox home's name; and from compiler to compiler, the column
// of a failed check: g++ gives the one the README shows, clang++ the start
// of the check's call.
std::string normalised(const std::string& text) {
  std::string result = std::regex_replace(text, std::regex(R"(thread '([^']*)' \([0-9]+\))"), "thread '$1' (ID)");
  result = std::regex_replace(result, std::regex(R"(finished in [0-9]+\.[0-9]+s)"), "finished in Ns");
  if (!COLUMNS_AS_SHOWN) {
    result = std::regex_replace(result, std::regex(R"((failed at [^\n]*:[0-9]+):[0-9]+:)"), "$1:COL:");
  }
  return std::regex_replace(result, std::regex(R"(\.tmp[A-Za-z0-9]{6})"), ".tmpXXXXXX");
}

std::string runner_path() { return sibling_executable("session-start-auto-pick"); }

// Runs `program` with `env` on top of this process's environment, from
// which the runner's own variables and every tool location are cleared.
ChildRun run(const std::string& program, std::vector<std::string> arguments,
             const std::vector<platform::EnvChange>& env) {
  std::vector<platform::EnvChange> changes = runner_settings_cleared();
  for (const std::string& name : platform::env_names()) {
    if (name.starts_with(TOOL_VARIABLE_PREFIX)) changes.push_back({name, std::nullopt});
  }
  changes.push_back({runner_wrapper_variable(), std::nullopt});
  changes.insert(changes.end(), env.begin(), env.end());
  return run_child({program, std::move(arguments), changes});
}

enum class Stream { Stdout, Stderr };
// The sample is the whole stream, or whole lines in a row anywhere in it.
enum class Shown { Whole, Lines };

struct SampleRun {
  std::string name;
  std::string program;
  std::vector<std::string> arguments;
  std::vector<platform::EnvChange> env;
  Stream stream;
  Shown shown;
};

TEST(ReadmeSamples, EachOutputSampleIsWhatItsRunPrints) {
  const ScratchDir scratch;
  // A program alone in a directory, without a tool beside it.
  const std::string alone = scratch.file("alone");
  platform::create_dirs(alone);
  const std::string lone_runner = copy_executable(runner_path(), alone, "session-start-auto-pick");
  // A tool that is not executable, in the directory that the program starts
  // in: the hook double goes there and starts the program in its own place.
  const std::string work = scratch.file("work");
  platform::create_dirs(work);
  platform::write_file(platform::join_path(work, "halvo"), "not a program\n");
  const std::string in_work = script({"chdir " + hook_double::escape(work), "run-in-place"});

  const std::string tool = tool_location_variable();
  const std::vector<std::string> clean_startup = {"--exact", "emits_auto_pick_on_clean_startup"};
  const SampleRun runs[] = {
      // A tool that never sees HALVO_HANDOFF_CHILD forgets the handoff child.
      {"handoff_child_forgotten", runner_path(), {"--test-threads", "1"},
       {{tool, halvo_path()}, {runner_wrapper_variable(), "env -u HALVO_HANDOFF_CHILD"}}, Stream::Stdout,
       Shown::Whole},
      {"filter_matches_nothing", runner_path(), {"no_such_scenario"}, {{tool, halvo_path()}}, Stream::Stdout,
       Shown::Whole},
      {"unstable_refused", runner_path(), {"-Z", "unstable-options", "--format", "junit"}, {}, Stream::Stderr,
       Shown::Whole},
      {"tool_unset", lone_runner, clean_startup, {}, Stream::Stdout, Shown::Lines},
      {"tool_name_misspelt", lone_runner, clean_startup, {{"BUILD_EXE_Halvo", halvo_path()}}, Stream::Stdout,
       Shown::Lines},
      {"tool_missing", runner_path(), clean_startup, {{tool, "/no/such/halvo"}}, Stream::Stdout, Shown::Lines},
      {"tool_not_executable", hook_double_path(), {runner_path(), clean_startup[0], clean_startup[1]},
       {{tool, "./halvo"}, {"HOOK_DOUBLE_SCRIPT", in_work}}, Stream::Stdout, Shown::Lines},
      {"wrapper_not_found", runner_path(), clean_startup,
       {{tool, halvo_path()}, {runner_wrapper_variable(), "wine64"}, {"PATH", work}}, Stream::Stdout, Shown::Lines},
      {"temporary_directory_missing", runner_path(), clean_startup, {{tool, halvo_path()}, {"TMPDIR", "/nonexistent"}},
       Stream::Stdout, Shown::Lines},
  };

  const std::map<std::string, std::string> samples = output_samples(readme());
  std::set<std::string> checked;
  for (const SampleRun& r : runs) {
    checked.insert(r.name);
    const auto sample = samples.find(r.name);
    if (sample == samples.end()) {
      ADD_FAILURE() << "README.md shows no sample " << r.name;
      continue;
    }
    const ChildRun finished = run(r.program, r.arguments, r.env);
    const std::string printed = normalised(r.stream == Stream::Stdout ? finished.out : finished.err);
    const std::string shown = normalised(sample->second);
    if (r.shown == Shown::Whole) {
      EXPECT_EQ(shown, printed) << r.name;
    } else {
      EXPECT_NE(("\n" + printed).find("\n" + shown), std::string::npos)
          << r.name << ": README.md shows\n" << shown << "the program printed\n" << printed;
    }
  }
  for (const auto& [name, text] : samples) EXPECT_TRUE(checked.contains(name)) << "no run produces sample " << name;
}

// A tool that commits a fault, and the start of the message with which each
// scenario named fails.
struct Fault {
  std::string tool_script;
  std::map<std::string, std::string> failures;
};

TEST(ReadmeSamples, EachCommonFaultFailsWithTheMessageInTheTable) {
  // The double's script escapes line feeds and backslashes (script.h).
  const auto envelope = [](std::string_view event, std::string_view context) {
    return "{\"hookSpecificOutput\":{" + std::string(event) + ",\"additionalContext\":\"" + std::string(context) +
           "\"}}\\n";
  };
  const std::string event = R"("hookEventName":"SessionStart")";
  const std::string block = "<zor-live-auto-pick>Pick one.</zor-live-auto-pick>";
  const std::string pretty_envelope = "{\\n  \"hookSpecificOutput\": {\\n    \"hookEventName\": \"SessionStart\",\\n"
                                      "    \"additionalContext\": \"" + block + "\"\\n  }\\n}\\n";
  const std::string escaped_block = R"(\\u003czor-live-auto-pick\\u003ePick one.\\u003c/zor-live-auto-pick\\u003e)";

  const std::string clean_startup = "emits_auto_pick_on_clean_startup";
  const std::string exited = "halvo plugin-session-start exited non-zero";
  const std::string no_envelope = "expected stdout to contain a hookSpecificOutput line with <zor-live-auto-pick>";
  const std::string no_event = "envelope must carry SessionStart hookEventName";
  const std::string no_tag = "envelope must contain <zor-live-auto-pick> tag";
  const std::map<std::string, std::string> tag_on_stdout = {
      {"coexists_with_orrelum_reorientation_on_clear",
       "source=clear must NOT emit <zor-live-auto-pick> (disjointness with reorientation path)"},
      {"rejects_mendrel_wrapper_agent_type", "mendrel-wrapper session must NOT emit <zor-live-auto-pick>"},
      {"rejects_silently_when_handoff_child", "HALVO_HANDOFF_CHILD=1 must reject <zor-live-auto-pick> emission"}};
  const std::map<std::string, std::string> auto_pick_on_stderr = {
      {"coexists_with_orrelum_reorientation_on_clear", "source=clear path must be SILENT on auto-pick stderr"},
      {"rejects_mendrel_wrapper_agent_type", "mendrel-wrapper rejection must be SILENT on stderr"},
      {"rejects_silently_when_handoff_child", "HALVO_HANDOFF_CHILD=1 rejection must be SILENT on stderr"}};

  const Fault faults[] = {
      {script({"err error: the hook input is not JSON\\n", "exit 1"}), {{clean_startup, exited}}},
      {script({"crash"}), {{clean_startup, exited}}},
      {script({"out " + pretty_envelope}), {{clean_startup, no_envelope}}},
      {script({"err " + envelope(event, block)}), {{clean_startup, no_envelope}}},
      {script({"out " + envelope(event, "No live sessions.")}), {{clean_startup, no_envelope}}},
      {script({"out " + envelope(R"("hookEventName": "SessionStart")", block)}), {{clean_startup, no_event}}},
      {script({"out " + envelope(R"("hook_event_name":"SessionStart")", block)}), {{clean_startup, no_event}}},
      {script({"out " + envelope(event, escaped_block)}), {{clean_startup, no_tag}}},
      {script({"out " + envelope(event, "zor-live-auto-pick: Pick one.")}), {{clean_startup, no_tag}}},
      {script({"out " + envelope(event, block)}), tag_on_stdout},
      {script({"err note: auto-pick skipped for this session\\n"}), auto_pick_on_stderr},
      {script({"err " + block + "\\n"}), auto_pick_on_stderr},
  };

  std::set<std::string> messages;
  for (const Fault& fault : faults) {
    for (const auto& [scenario, message] : fault.failures) messages.insert(message);
  }
  EXPECT_EQ(fault_table_messages(readme()), messages);

  for (const Fault& fault : faults) {
    const ChildRun finished =
        run(runner_path(), {"--test-threads", "1"},
            {{tool_location_variable(), hook_double_path()}, {"HOOK_DOUBLE_SCRIPT", fault.tool_script}});
    for (const auto& [scenario, message] : fault.failures) {
      const std::size_t at = finished.out.find("\nthread '" + scenario + "' (");
      ASSERT_NE(at, std::string::npos) << scenario << " did not fail; the tool's script:\n"
                                       << fault.tool_script << finished.out;
      const std::size_t message_start = finished.out.find('\n', at + 1) + 1;
      EXPECT_EQ(finished.out.substr(message_start, message.size()), message) << scenario << ", the tool's script:\n"
                                                                            << fault.tool_script;
    }
  }
}

}  // namespace
}  // namespace ssap::testing
