// The hook double's report: the tests learn what the tool saw only through
// it, so a line read wrongly or dropped would let an absence check pass.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/doubles/report_format.h"

namespace hook_double {
namespace {

using Files = std::vector<std::pair<std::string, std::optional<std::string>>>;
using Variables = std::vector<std::pair<std::string, std::string>>;

// One line of every kind, as the double writes them.
const std::string EVERY_KIND =
    "arg /bin/hook\\x20double\n"
    "arg \n"
    "cwd C:\\x5cwork\n"
    "pid 4294967295\n"
    "env PATH=/usr/bin\n"
    "env =C:=C:\\x5cwork\n"
    "env EMPTY=\n"
    "env LINES=a\\x0ab=c\n"
    "stdin {\"source\":\"startup\"}\\x00\\xff\n"
    "file halvonest/ready =\n"
    "file halvonest/info.json ={\"pid\":1}\n"
    "file halvonest/gone missing\n"
    "inherited descriptor\\x205\n"
    "ignored-signal SIGCHLD\n"
    "ignored-signal SIGPIPE\n"
    "blocked-signal SIGTERM\n";

// Each field is compared on its own before the round trip, because a mistake made alike in reading
// and writing would cancel out in a round trip alone.
TEST(DoubleReport, ReadsEveryKindOfLineFieldByField) {
  const Report report = parse_report(EVERY_KIND);
  // `arg ` with its trailing blank is an empty argument, not a line without a value.
  EXPECT_EQ(report.arguments, (std::vector<std::string>{"/bin/hook double", ""}));
  EXPECT_EQ(report.cwd, "C:\\work");
  EXPECT_EQ(report.pid, 4294967295u);
  // The value of LINES keeps its own '=', since only the first one after the name's first
  // character splits.
  EXPECT_EQ(report.environment,
            (Variables{{"PATH", "/usr/bin"}, {"=C:", "C:\\work"}, {"EMPTY", ""}, {"LINES", "a\nb=c"}}));
  // The length is given because the literal holds a NUL: 20 bytes of JSON, then \0 and \xff, make
  // 22.
  EXPECT_EQ(report.stdin_bytes, std::string("{\"source\":\"startup\"}\0\xff", 22));
  // `=` with nothing after it reads as an empty file and `missing` as no value, and the two must
  // not compare equal.
  EXPECT_EQ(report.files, (Files{{"halvonest/ready", ""}, {"halvonest/info.json", "{\"pid\":1}"},
                                 {"halvonest/gone", std::nullopt}}));
  EXPECT_EQ(report.inherited, std::vector<std::string>{"descriptor 5"});
  EXPECT_EQ(report.ignored_signals, (std::vector<std::string>{"SIGCHLD", "SIGPIPE"}));
  EXPECT_EQ(report.blocked_signals, std::vector<std::string>{"SIGTERM"});
  // And it is exactly what the double writes for that report.
  EXPECT_EQ(format_report(report), EVERY_KIND);
}

// A cwd and a pid are all that parse_report insists on; an input that was never read must come
// back as nullopt, not as an empty string.
TEST(DoubleReport, WithoutStdinOrFilesTheyAreAbsentNotEmpty) {
  const Report report = parse_report("cwd /\npid 7\n");
  EXPECT_EQ(report.stdin_bytes, std::nullopt);
  EXPECT_TRUE(report.arguments.empty());
  EXPECT_TRUE(report.environment.empty());
  EXPECT_TRUE(report.files.empty());
  EXPECT_EQ(format_report(report), "cwd /\npid 7\n");
}

TEST(DoubleReport, RefusesWhatTheDoubleNeverWrites) {
  // Readable as it stands, so in the cases built on it the appended text is what causes the
  // refusal.
  const std::string complete = "cwd /\npid 7\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"a kind it does not know", complete + "envs A=1\n"},
      {"a line without a value", complete + "stdin\n"},
      {"an empty line", complete + "\n"},
      {"a last line cut short", complete + "env A=1"},
      {"a variable without '='", complete + "env A\n"},
      {"a file without contents", complete + "file ready\n"},
      {"file contents neither =BYTES nor missing", complete + "file ready gone\n"},
      {"a process id that is no number", "cwd /\npid 7x\n"},
      {"a process id too large", "cwd /\npid 4294967296\n"},
      {"a second process id", complete + "pid 8\n"},
      {"a second working directory", complete + "cwd /tmp\n"},
      {"a second input", complete + "stdin a\nstdin b\n"},
      {"no working directory", "pid 7\n"},
      {"no process id", "cwd /\n"},
      {"a broken escape", complete + "arg \\x4\n"},
  };
  // The broken escape is thrown by unescape and the other cases by the checks in
  // report_format.cpp; a caller sees the same exception type either way.
  for (const auto& c : cases) {
    EXPECT_THROW(parse_report(c.text), std::invalid_argument) << c.what;
  }
}

}  // namespace
}  // namespace hook_double
