// How the argument list is read: free arguments, option forms, values, and
// the errors that scanning reports before any other check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "parse_outcome.h"
#include "scoped_environment.h"

namespace ssap::testing {
namespace {

// Scanning itself needs no variable, but some tests open the gate to see what a scanned option led
// to.
class CommandLineScan : public ::testing::Test {
 protected:
  ScopedEnvironment environment;
};

// The result is compared as a whole with default options, so a changed default in either place
// shows up here.
TEST_F(CommandLineScan, NoArgumentsGiveTheDefaults) {
  const ParsedCommandLine parsed = parsed_of({});
  EXPECT_EQ(parsed.options, RunOptions{});
  EXPECT_FALSE(parsed.warning.has_value());
  // Even the program's name may be missing.
  EXPECT_TRUE(std::holds_alternative<ParsedCommandLine>(parse_command_line({})));
}

// Options and filters may be mixed, and a lone dash or an empty string is a filter. The first "--"
// ends the options and is dropped; whatever follows is a filter, even a second "--".
TEST_F(CommandLineScan, FreeArgumentsBecomeFiltersInOrder) {
  EXPECT_EQ(options_of({"b", "--exact", "a", "-", ""}).filters, (Args{"b", "a", "-", ""}));
  const RunOptions after_separator = options_of({"x", "--", "--list", "-h", "--bogus=1", "--"});
  EXPECT_EQ(after_separator.filters, (Args{"x", "--list", "-h", "--bogus=1", "--"}));
  EXPECT_FALSE(after_separator.list_only);
}

// An option that needs a value takes the next argument even if it looks like an option, so
// --exact, -h and "--" become skip patterns here and have no effect of their own. An attached
// value starts after the first equals sign: "--skip=a=b" gives "a=b".
TEST_F(CommandLineScan, ValuesAreAttachedOrTakenFromTheNextArgumentWhateverItIs) {
  const RunOptions options =
      options_of({"--skip", "--exact", "--skip=a=b", "--skip=", "--skip", "-h", "--skip", "--"});
  EXPECT_EQ(options.skip_patterns, (Args{"--exact", "a=b", "", "-h", "--"}));
  EXPECT_FALSE(options.exact_match);
  EXPECT_TRUE(options.filters.empty());

  EXPECT_EQ(options_of({"--logfile", "--list"}).log_file, "--list");
  EXPECT_EQ(options_of({"--test-threads=+4"}).worker_count, 4u);
  // The scan accepts -4 as the value; the refusal comes from the later number check.
  EXPECT_EQ(error_of({"--test-threads", "-4"}),
            "argument for --test-threads must be a number > 0 (error: invalid digit found in string)");
}

// In "-qZunstable-options" the q is a flag and Z takes all the text after it.
TEST_F(CommandLineScan, ShortGroupsReadEachLetterAndAValueTakesTheRest) {
  environment.set("SCENARIO_ALLOW_UNSTABLE", "1");
  const RunOptions grouped = options_of({"-qZunstable-options", "--shuffle"});
  EXPECT_EQ(grouped.format, ReportFormat::Terse);
  EXPECT_TRUE(grouped.shuffle);
  // A value-taking letter at the end of its group takes the next argument.
  EXPECT_TRUE(options_of({"-qZ", "unstable-options", "--shuffle"}).shuffle);
  // Here the q is the value of Z and not the quiet flag, so it is checked as a -Z value and
  // refused.
  EXPECT_EQ(error_of({"-Zq"}), "Unrecognized option to `Z`");
  EXPECT_TRUE(std::holds_alternative<HelpRequested>(parse({"-qh"})));
}

// The two spellings are counted apart, so giving one of each is not a repetition, while the same
// spelling twice is.
TEST_F(CommandLineScan, NoCaptureHasAHiddenSpellingThatIsASeparateOption) {
  EXPECT_TRUE(options_of({"--nocapture"}).no_capture);
  EXPECT_TRUE(options_of({"--no-capture"}).no_capture);
  EXPECT_TRUE(options_of({"--no-capture", "--nocapture"}).no_capture);
}

// A name is reported without its leading dashes and without an attached value. An equals sign with
// nothing after it still counts as an argument, so "--help=" is refused. In a group the scan goes
// on after h and stops at the unknown x, and a letter of two UTF-8 bytes is reported whole, not as
// its first byte.
TEST_F(CommandLineScan, MalformedArgumentsAreReportedByName) {
  expect_errors({
      {{"--test-threads"}, "Argument to option 'test-threads' missing"},
      {{"--list", "--skip"}, "Argument to option 'skip' missing"},
      {{"-Z"}, "Argument to option 'Z' missing"},
      {{"-qZ"}, "Argument to option 'Z' missing"},
      {{"--bogus"}, "Unrecognized option: 'bogus'"},
      {{"--bogus=1"}, "Unrecognized option: 'bogus'"},
      {{"--=1"}, "Unrecognized option: ''"},
      {{"---list"}, "Unrecognized option: '-list'"},
      {{"--lis"}, "Unrecognized option: 'lis'"},        // no abbreviations
      {{"--h"}, "Unrecognized option: 'h'"},            // short letters are not long names
      {{"--Z"}, "Unrecognized option: 'Z'"},            // -Z has no long form
      {{"--LIST"}, "Unrecognized option: 'LIST'"},
      {{"-x"}, "Unrecognized option: 'x'"},
      {{"-qhx"}, "Unrecognized option: 'x'"},
      {{"-q-"}, "Unrecognized option: '-'"},
      {{"-\xC3\xA9q"}, "Unrecognized option: '\xC3\xA9'"},
      {{"--list=yes"}, "Option 'list' does not take an argument"},
      {{"--help="}, "Option 'help' does not take an argument"},
      {{"--nocapture=0"}, "Option 'nocapture' does not take an argument"},
  });
}

// The short and the long form add to one count, and the message uses the long name where there is
// one. Equal values do not excuse a repetition, as the -Z and logfile cases show.
TEST_F(CommandLineScan, RepetitionsCountBothFormsAndAreReportedInTableOrder) {
  expect_errors({
      {{"--help", "--help"}, "Option 'help' given more than once"},
      {{"-h", "--help"}, "Option 'help' given more than once"},
      {{"-hh"}, "Option 'help' given more than once"},
      {{"-q", "--quiet"}, "Option 'quiet' given more than once"},
      {{"--exact", "--exact"}, "Option 'exact' given more than once"},
      {{"-Zunstable-options", "-Z", "unstable-options"}, "Option 'Z' given more than once"},
      {{"--nocapture", "--nocapture"}, "Option 'nocapture' given more than once"},
      {{"--logfile=a", "--logfile", "a"}, "Option 'logfile' given more than once"},
      // Table order decides, not the order on the command line.
      {{"--shuffle-seed", "1", "--shuffle-seed", "2", "--color", "a", "--color", "b"},
       "Option 'color' given more than once"},
      {{"--nocapture", "--nocapture", "--show-output", "--show-output"},
       "Option 'show-output' given more than once"},
  });
  // --skip may be repeated; its values collect in the order given.
  EXPECT_EQ(options_of({"--skip", "a", "--skip", "b"}).skip_patterns, (Args{"a", "b"}));
}

// The scan reads from left to right and ends at the first malformed argument, so swapping the
// first two swaps the message. Repetitions are judged once the whole list has been read, and still
// ahead of help and the value checks: a doubled --help is an error, not a help request.
TEST_F(CommandLineScan, ScanningStopsAtTheFirstOffendingArgument) {
  expect_errors({
      {{"--bogus", "--list=x"}, "Unrecognized option: 'bogus'"},
      {{"--list=x", "--bogus"}, "Option 'list' does not take an argument"},
      // Malformed arguments come before repetitions, and before help.
      {{"--exact", "--exact", "--bogus"}, "Unrecognized option: 'bogus'"},
      {{"--list", "--list", "--test-threads"}, "Argument to option 'test-threads' missing"},
      {{"--help", "--bogus"}, "Unrecognized option: 'bogus'"},
      {{"--help", "--help", "--color", "purple"}, "Option 'help' given more than once"},
  });
}

}  // namespace
}  // namespace ssap::testing
