/*
 * Pins the exact text of the terse report, in which a pass is a dot, an ignored scenario an "i"
 * and a failure a line with its name. Each test feeds events through a DrivenRun into a string and
 * compares the whole output, so blank lines and line breaks count as much as words. The expected
 * closing line mostly comes from one helper, whose time matches the default that DrivenRun::finish
 * uses. The table-driven tests build a new output, reporter and run for each case, since the
 * position on the line carries over from one result to the next.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <string_view>

#include "runner/reports/terse_reporter.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {
namespace {

// Builds the uncoloured closing line: summary(4, 0) gives "ok. 4 passed; 0 failed; 0 ignored" and
// so on. The 0.53s is the 530 ms default of DrivenRun::finish, so a test that passes another time,
// or filters scenarios out, needs its own text.
std::string summary(std::size_t passed, std::size_t failed, std::size_t ignored = 0) {
  return std::string("\ntest result: ") + (failed == 0 ? "ok" : "FAILED") + ". " + std::to_string(passed) +
         " passed; " + std::to_string(failed) + " failed; " + std::to_string(ignored) +
         " ignored; 0 measured; 0 filtered out; finished in 0.53s\n\n";
}

// `count` scenarios named `prefix` followed by their number.
class NumberedScenarios {
 public:
  NumberedScenarios(std::string_view prefix, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      names_.push_back(std::string(prefix) + std::to_string(i));
      // The descriptor is made from the stored name, not from a temporary. Adding to the end of a
      // deque leaves its existing elements where they are, so earlier descriptors stay valid as
      // more names follow.
      descriptors_.push_back(scenario(names_.back()));
    }
  }
  std::size_t size() const { return descriptors_.size(); }
  const ScenarioDescriptor& operator[](std::size_t i) const { return descriptors_[i]; }

 private:
  // Deques, as the descriptors point into the names and the run into both.
  std::deque<std::string> names_;
  std::deque<ScenarioDescriptor> descriptors_;
};

// A start writes nothing, and the output of a passing scenario stays out of the report unless it
// is asked for.
TEST(TerseReport, PassingScenariosAreDotsOnOneLineEndedByTheSummary) {
  StringOutput output;
  TerseReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  for (const auto& d : FOUR) run.event(starting(d)).event(finished(d, ScenarioOutcome::passed(), "hidden\n"));
  EXPECT_TRUE(run.finish());
  EXPECT_EQ(output.text(), "\nrunning 4 tests\n...." + summary(4, 0));
  EXPECT_TRUE(run.all_flushed());
}

// The dot already on the line is closed with " 1/4" before the failure's line begins; the 1 does
// not include the failure. Each dot has its own pair of colour marks, and the last two dots get no
// progress, as neither a full line nor a failure ends them.
TEST(TerseReport, FailureAfterTheFirstDotGetsALineOfItsOwn) {
  StringOutput output(marked_colors());
  TerseReporter reporter(output, {.use_color = true});
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{0}).event(event::Planned{4, std::nullopt});
  run.event(finished(FOUR[0], ScenarioOutcome::passed()))
      .event(finished(FOUR[1], ScenarioOutcome::failed(), "no envelope\n"))
      .event(finished(FOUR[2], ScenarioOutcome::passed()))
      .event(finished(FOUR[3], ScenarioOutcome::passed()));
  EXPECT_FALSE(run.finish());
  EXPECT_EQ(output.text(),
            "\nrunning 4 tests\n"
            "<green>.</> 1/4\n"
            "emits_auto_pick_on_clean_startup --- <red>FAILED</>\n"
            "<green>.</><green>.</>"
            "\nfailures:\n"
            "\n---- emits_auto_pick_on_clean_startup stdout ----\nno envelope\n\n"
            "\nfailures:\n"
            "    emits_auto_pick_on_clean_startup\n"
            "\ntest result: <red>FAILED</>. 3 passed; 1 failed; 0 ignored; 0 measured; 0 filtered out; "
            "finished in 0.53s\n\n");
}

// With no marks on the current line there is nothing to close, and this also holds for the second
// failure, right after the first. A failure with neither output nor reason gets no section of its
// own but is still named in the list; a reason appears as a note.
TEST(TerseReport, FailureAtTheStartOfALineWritesNoProgressMark) {
  StringOutput output;
  TerseReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::Planned{3, std::nullopt})
      .event(finished(FOUR[0], ScenarioOutcome::failed()))
      .event(finished(FOUR[1], ScenarioOutcome::failed_with_reason("did not fail")))
      .event(finished(FOUR[2], ScenarioOutcome::ignored()));
  EXPECT_FALSE(run.finish());
  EXPECT_EQ(output.text(),
            "\nrunning 3 tests\n"
            "coexists_with_orrelum_reorientation_on_clear --- FAILED\n"
            "emits_auto_pick_on_clean_startup --- FAILED\n"
            "i"
            "\nfailures:\n"
            "\n---- emits_auto_pick_on_clean_startup stdout ----\nnote: did not fail\n"
            "\nfailures:\n"
            "    coexists_with_orrelum_reorientation_on_clear\n"
            "    emits_auto_pick_on_clean_startup\n" +
                summary(0, 2, 1));
}

// A line holds 87 marks and then the progress; a failure's own line starts
// the count of 87 again.
TEST(TerseReport, EightySevenMarksFillALineFollowedByTheProgress) {
  // With 200 scenarios, the second line is 13 dots, the "i" of index 100 and 73 dots, again 87
  // marks, so it ends in 174/200 and 26 dots remain. With 91, index 3 fails after three dots; the
  // 87 that follow fill one line, and 3 + 1 + 87 gives 91/91.
  const struct {
    const char* what;
    std::size_t count;
    std::size_t odd_one;  // the one scenario that does not pass
    ScenarioOutcome odd_outcome;
    bool success;
    std::string expected;
  } cases[] = {
      // An ignored mark counts like a dot.
      {"ignored", 200, 100, ScenarioOutcome::ignored(), true,
       "\nrunning 200 tests\n" + std::string(87, '.') + " 87/200\n" + std::string(13, '.') + "i" +
           std::string(73, '.') + " 174/200\n" + std::string(26, '.') + summary(199, 0, 1)},
      {"failed", 91, 3, ScenarioOutcome::failed(), false,
       "\nrunning 91 tests\n... 3/91\ns3 --- FAILED\n" + std::string(87, '.') + " 91/91\n" +
           "\nfailures:\n\nfailures:\n    s3\n" + summary(90, 1)},
  };
  // The scenarios are declared before the run, so they outlive the results that point to them.
  for (const auto& c : cases) {
    const NumberedScenarios many("s", c.count);
    StringOutput output;
    TerseReporter reporter(output);
    DrivenRun run(reporter, output);
    run.event(event::Planned{many.size(), std::nullopt});
    for (std::size_t i = 0; i < many.size(); ++i) {
      run.event(finished(many[i], i == c.odd_one ? c.odd_outcome : ScenarioOutcome::passed()));
    }
    EXPECT_EQ(run.finish(), c.success) << c.what;
    EXPECT_EQ(output.text(), c.expected) << c.what;
  }
}

// The failure makes the run fail and counts in the summary, but neither its name nor its output
// appears under the two headings, which are printed even with nothing below them.
TEST(TerseReport, TimeLimitFailuresAreCountedButNotListed) {
  StringOutput output;
  TerseReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::Planned{2, std::nullopt})
      .event(finished(FOUR[0], ScenarioOutcome::time_limit_failed(), "slow\n"))
      .event(finished(FOUR[1], ScenarioOutcome::passed()));
  EXPECT_FALSE(run.finish());
  EXPECT_EQ(output.text(),
            "\nrunning 2 tests\n"
            "coexists_with_orrelum_reorientation_on_clear --- FAILED\n"
            "."
            "\nfailures:\n"
            "\nfailures:\n" +
                summary(1, 1));
}

// The results arrive in the opposite order to the final list of names, so that list does not
// follow arrival. Only the scenario with output gets a section, and a newline is added after its
// text.
TEST(TerseReport, ShowOutputPrintsTheSuccessesSection) {
  StringOutput output;
  TerseReporter reporter(output, {.show_output = true});
  DrivenRun run(reporter, output);
  run.event(event::Planned{2, std::nullopt})
      .event(finished(FOUR[1], ScenarioOutcome::passed(), "said something"))
      .event(finished(FOUR[0], ScenarioOutcome::passed()));
  EXPECT_TRUE(run.finish());
  EXPECT_EQ(output.text(),
            "\nrunning 2 tests\n"
            ".."
            "\nsuccesses:\n"
            "\n---- emits_auto_pick_on_clean_startup stdout ----\nsaid something\n"
            "\nsuccesses:\n"
            "    coexists_with_orrelum_reorientation_on_clear\n"
            "    emits_auto_pick_on_clean_startup\n" +
                summary(2, 0));
}

TEST(TerseReport, LoneIgnoredScenarioWithAMessageNamesItAfterTheSummary) {
  ScenarioDescriptor noted = scenario("waits_for_a_fix");
  noted.ignore = true;
  noted.ignore_message = "tool crashes on clear";
  ScenarioDescriptor silent = scenario("ignored_without_message");
  silent.ignore = true;
  struct Case {
    std::vector<const ScenarioDescriptor*> ignored;
    std::size_t planned;
    std::string tail;
  };
  // The extra line needs exactly one ignored scenario and a message on it. The last case has a
  // message but two ignored scenarios, so it expects no such line.
  const Case cases[] = {
      {{&noted}, 1, "test: waits_for_a_fix, ignore_message: tool crashes on clear\n\n"},
      {{&silent}, 1, ""},
      {{&noted, &silent}, 2, ""},
  };
  for (const Case& c : cases) {
    StringOutput output;
    TerseReporter reporter(output);
    DrivenRun run(reporter, output);
    run.event(event::Planned{c.planned, std::nullopt});
    for (const ScenarioDescriptor* d : c.ignored) run.event(finished(*d, ScenarioOutcome::ignored()));
    EXPECT_TRUE(run.finish());
    // The heading knows only plans of 1 and 2, so a case with another number would need this
    // expression extended.
    EXPECT_EQ(output.text(), (c.planned == 1 ? "\nrunning 1 test\n" : "\nrunning 2 tests\n") +
                                 std::string(c.ignored.size(), 'i') + summary(0, 0, c.ignored.size()) + c.tail);
  }
}

// No plan is announced, so there is no "running" heading, and the start adds no text. The notice
// is therefore the entire output.
TEST(TerseReport, LongRunningNoticeIsThePrettyLine) {
  StringOutput output;
  TerseReporter reporter(output);
  DrivenRun(reporter, output).event(starting(FOUR[3])).event(event::LongRunning{&FOUR[3]});
  EXPECT_EQ(output.text(), "test rejects_silently_when_handoff_child has been running for over 60 seconds\n");
}

}  // namespace
}  // namespace ssap::testing
