#include "runner/reports/junit_reporter.h"

#include <string>

#include "runner/reports/decimal_seconds.h"
#include "runner/reports/junit_names.h"
#include "runner/reports/xml_text.h"

namespace ssap {

namespace {

// `<testcase classname="C" name="N" time="D"`, left open; the time is zero
// when none was measured.
void append_testcase_start(std::string& document, const CompletedScenario& result) {
  const JunitNames names = junit_names(*result.descriptor);
  document += "<testcase classname=\"";
  append_xml_attribute(document, names.class_name);
  document += "\" name=\"";
  append_xml_attribute(document, names.test_name);
  document += "\" time=\"";
  document += decimal_seconds(result.exec_time.value_or(Duration::zero()));
  document += '"';
}

void append_system_out(std::string& document, std::string_view output) {
  document += "<system-out>";
  append_xml_cdata(document, output);
  document += "</system-out>";
}

}  // namespace

// A listing with this format goes through the pretty reporter, so the
// discovery events never reach this one.

void JunitReporter::run_start(std::size_t, std::optional<std::uint64_t>) {
  output_.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  output_.flush();
}

void JunitReporter::run_finish(const RunTally& tally) {
  std::string document = "<testsuites>";
  document += "<testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"";
  document += std::to_string(tally.failed);
  document += "\" tests=\"";
  document += std::to_string(tally.total);
  document += "\" skipped=\"";
  document += std::to_string(tally.ignored);
  document += "\" >";

  for (const CompletedScenario& entry : tally.results) {
    switch (entry.outcome.kind) {
      case ScenarioOutcome::Kind::Passed:
        append_testcase_start(document, entry);
        if (entry.output.empty() || !show_output_) {
          document += "/>";
        } else {
          document += '>';
          append_system_out(document, entry.output);
          document += "</testcase>";
        }
        break;
      case ScenarioOutcome::Kind::Failed:
      case ScenarioOutcome::Kind::FailedWithReason:
        append_testcase_start(document, entry);
        if (entry.outcome.kind == ScenarioOutcome::Kind::Failed) {
          document += "><failure type=\"assert\"/>";
        } else {
          document += "><failure message=\"";
          append_xml_attribute(document, entry.outcome.reason);
          document += "\" type=\"assert\"/>";
        }
        if (!entry.output.empty()) append_system_out(document, entry.output);
        document += "</testcase>";
        break;
      case ScenarioOutcome::Kind::TimeLimitFailed:
        append_testcase_start(document, entry);
        document += "><failure type=\"timeout\"/></testcase>";
        break;
      case ScenarioOutcome::Kind::Ignored:
        // Ignored scenarios only count in "skipped".
        break;
    }
  }

  document += "<system-out/><system-err/></testsuite></testsuites>\n";
  output_.write(document);
  output_.flush();
}

}  // namespace ssap
