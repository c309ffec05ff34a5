// The sweep's judge on hand-made runs: every kind of bad run is found bad,
// and a clean run, a recovery and a reported failure are not.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/program/fault_sweep/verdict.h"

namespace fault_sweep {
namespace {

// Spelled out again because verdict.cpp keeps its names in an unnamed namespace. The two sets must
// match to the letter, or clean runs are judged to have results missing.
const std::string EMITS = "emits_auto_pick_on_clean_startup";
const std::string CLEAR = "coexists_with_orrelum_reorientation_on_clear";
const std::string WRAPPER = "rejects_mendrel_wrapper_agent_type";
const std::string HANDOFF = "rejects_silently_when_handoff_child";

// The quoted thread name, the number in parentheses and "failed at" follow the pattern that
// names_call strips before it searches the text.
std::string failure_block(const std::string& name) {
  return "---- " + name + " stdout ----\n\nthread '" + name + "' (7) failed at x.cpp:1:1:\nmust NOT emit\n\n";
}

// Four ok results and a matching summary leave differences() nothing to find under the reference
// tool. Results are looked up by name, so their order is free.
const std::string REFERENCE_OUT = "\nrunning 4 tests\ntest " + CLEAR + " ... ok\ntest " + WRAPPER + " ... ok\ntest " +
                                  EMITS + " ... ok\ntest " + HANDOFF +
                                  " ... ok\n\ntest result: ok. 4 passed; 0 failed; 0 ignored; 0 measured; 0 filtered "
                                  "out; finished in 0.11s\n\n";
// The loud tool's clean report: one scenario passes and three fail. Judged under the reference
// tool, the same text differs in those three results and in the summary.
const std::string LOUD_OUT = "\nrunning 4 tests\ntest " + EMITS + " ... ok\ntest " + CLEAR + " ... FAILED\ntest " +
                             WRAPPER + " ... FAILED\ntest " + HANDOFF + " ... FAILED\n\nfailures:\n\n" +
                             failure_block(CLEAR) + failure_block(WRAPPER) + failure_block(HANDOFF) +
                             "failures:\n    " + CLEAR + "\n    " + WRAPPER + "\n    " + HANDOFF +
                             "\n\ntest result: FAILED. 1 passed; 3 failed; 0 ignored; 0 measured; 0 filtered out; "
                             "finished in 0.11s\n\n";
// A report that the failing call cut short after its first result.
const std::string REFERENCE_CUT = "\nrunning 4 tests\ntest " + CLEAR + " ... ok\n";
// The one result it holds is enough to condemn the run, since under the loud tool this scenario
// has to fail.
const std::string LOUD_CUT_PASSING_A_REFUSAL = "\nrunning 4 tests\ntest " + WRAPPER + " ... ok\n";
// Names the call as a word of its own, between a space and a parenthesis, which lets status 101
// count as a clean failure of write but not of mkdir.
const std::string WRITE_FAILED = "error: io error when listing tests: write(stdout): Input/output error\n";
// Names the same call as WRITE_FAILED; the verdict differs through the fault's EINTR, not through
// this wording.
const std::string INTERRUPTED = "error: io error when listing tests: write(stdout): Interrupted system call\n";

// One line per scenario and no summary, which judge does not ask of a log.
const std::string CLEAN_LOG = "ok " + CLEAR + "\nok " + WRAPPER + "\nok " + EMITS + "\nok " + HANDOFF + "\n";

// Sets only what a normal exit gives; the log and the marks of a bad ending keep their defaults
// until with() changes them.
RunRecord exited(int status, std::string out, std::string err = "") {
  RunRecord record;
  record.exit_status = status;
  record.out = std::move(out);
  record.err = std::move(err);
  return record;
}

// Changes a copy, so that a case can be written as one expression. The plain function pointer
// takes only lambdas that capture nothing.
RunRecord with(RunRecord record, void (*change)(RunRecord&)) {
  change(record);
  return record;
}

// Throws on an unknown label, so a mistyped case ends the test instead of being judged under some
// other command line.
const CommandLine& line_labelled(const std::string& label) {
  for (const CommandLine& line : command_lines()) {
    if (line.label == label) return line;
  }
  throw std::logic_error("no command line " + label);
}

struct Case {
  std::string what;
  RunRecord record;
  std::string command_line;
  Tool tool;
  std::optional<Fault> fault;
  Verdict verdict;
  std::string why_part;  // of a bad verdict's reason
};

TEST(FaultSweepVerdict, JudgesHandMadeRuns) {
  // judge reads only the call's name and the error, so the number between them has no bearing on
  // the verdicts.
  const Fault write_eio{"write", 3, EIO};
  const Fault write_eintr{"write", 3, EINTR};
  const Fault mkdir_enospc{"mkdir", 1, ENOSPC};
  // The loud report serves both sides. Under the loud tool, status 101 with it is a clean run.
  // Under the reference tool the same status needs a message naming the failed call, and the
  // scenario names and headers in the report must not pass for one, so that run is bad.
  const std::vector<Case> cases = {
      {"clean run, reference tool", exited(0, REFERENCE_OUT), "default", Tool::Reference, std::nullopt,
       Verdict::Recovered, ""},
      {"clean run with its log", with(exited(0, REFERENCE_OUT), [](RunRecord& r) { r.log = CLEAN_LOG; }),
       "--logfile", Tool::Reference, std::nullopt, Verdict::Recovered, ""},
      {"clean run, loud tool", exited(101, LOUD_OUT), "default", Tool::Loud, std::nullopt, Verdict::Recovered, ""},
      {"a failed call the program got past", exited(0, REFERENCE_OUT), "default", Tool::Reference, write_eio,
       Verdict::Recovered, ""},
      {"an interrupted call made again", exited(101, LOUD_OUT), "default", Tool::Loud, write_eintr,
       Verdict::Recovered, ""},
      {"a failure reported naming the call", exited(101, REFERENCE_CUT, WRITE_FAILED), "default", Tool::Reference,
       write_eio, Verdict::FailedCleanly, ""},
      {"a refusal that passed on a cut report", exited(101, LOUD_CUT_PASSING_A_REFUSAL, WRITE_FAILED), "default",
       Tool::Loud, write_eio, Verdict::Bad, WRAPPER + " passed"},
      {"a refusal that passed in a cut JSON report",
       exited(101,
              "{ \"type\": \"suite\", \"event\": \"started\", \"test_count\": 4 }\n{ \"type\": \"test\", \"name\": \"" +
                  HANDOFF + "\", \"event\": \"ok\" }\n{ \"type\": \"te",
              WRITE_FAILED),
       "--format json", Tool::Loud, write_eio, Verdict::Bad, HANDOFF + " passed"},
      {"a refusal that passed in a cut JUnit report",
       exited(101,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><testsuites><testsuite name=\"test\"><testcase "
              "classname=\"integration\" name=\"" + CLEAR + "\" time=\"0\"/><testca",
              WRITE_FAILED),
       "--format junit", Tool::Loud, write_eio, Verdict::Bad, CLEAR + " passed"},
      {"a refusal that passed in the log", with(exited(101, LOUD_OUT, WRITE_FAILED), [](RunRecord& r) {
         // Standard output is the clean loud report, so only the log shows the passed refusal. The
         // error text names write, yet the run is still bad.
         r.log = "ok " + EMITS + "\nok " + WRAPPER + "\n";
       }),
       "--logfile", Tool::Loud, write_eio, Verdict::Bad, WRAPPER + " passed in the log"},
      {"a home left behind",
       with(exited(0, REFERENCE_OUT), [](RunRecord& r) { r.left_in_temp_dir = {"ssap-home-1"}; }), "default",
       Tool::Reference, mkdir_enospc, Verdict::Bad, "left in TMPDIR: ssap-home-1"},
      {"a process left running",
       with(exited(101, LOUD_OUT), [](RunRecord& r) { r.left_running = {"loud-hook (pid 99)"}; }), "default",
       Tool::Loud, mkdir_enospc, Verdict::Bad, "left running: loud-hook (pid 99)"},
      {"a hang", with(RunRecord{}, [](RunRecord& r) { r.timed_out = true; }), "default", Tool::Reference, write_eio,
       Verdict::Bad, "no exit within the time limit"},
      {"a crash", with(RunRecord{}, [](RunRecord& r) { r.signal = SIGSEGV; }), "default", Tool::Reference,
       write_eio, Verdict::Bad, "killed by signal"},
      {"a status neither 0 nor 101", exited(1, REFERENCE_OUT), "default", Tool::Reference, write_eio, Verdict::Bad,
       "exit status 1"},
      {"success under the loud tool", exited(0, LOUD_OUT), "default", Tool::Loud, write_eio, Verdict::Bad,
       "exit 0 under the loud tool"},
      {"success with a result missing", exited(0, REFERENCE_CUT), "default", Tool::Reference, write_eio, Verdict::Bad,
       "exit 0 with a report unlike a clean run's"},
      {"success without the log", exited(0, REFERENCE_OUT), "--logfile", Tool::Reference, write_eio, Verdict::Bad,
       "no log file"},
      {"a failure that names another call", exited(101, REFERENCE_CUT, WRITE_FAILED), "default", Tool::Reference,
       mkdir_enospc, Verdict::Bad, "exit 101 without a message naming mkdir"},
      {"a failure whose message names only the scenario", exited(101, LOUD_OUT), "default", Tool::Reference,
       mkdir_enospc, Verdict::Bad, "exit 101 without a message naming mkdir"},
      {"an interrupted call reported as a failure", exited(101, REFERENCE_CUT, INTERRUPTED), "default",
       Tool::Reference, write_eintr, Verdict::Bad, "an interrupted write that was not made again"},
  };
  for (const Case& c : cases) {
    const Judgement judgement = judge(c.record, line_labelled(c.command_line), c.tool, c.fault);
    EXPECT_EQ(judgement.verdict, c.verdict) << c.what << ": " << judgement.why;
    if (c.verdict == Verdict::Bad) {
      // A part is enough because judge adds details to its reasons: the run without its log gives
      // "exit 0 with a report unlike a clean run's: no log file", of which the case lists only the
      // end.
      EXPECT_NE(judgement.why.find(c.why_part), std::string::npos) << c.what << ": " << judgement.why;
    } else {
      EXPECT_EQ(judgement.why, "") << c.what;
    }
  }
}

}  // namespace
}  // namespace fault_sweep
