/*
 * Reports a run as JUnit XML in two writes: run_start sends the XML declaration, and run_finish
 * builds the rest of the document in one string from the tally and sends that. Nothing is written
 * in between, so run_start has to come first and the tally must hold the results by the end. Each
 * test case takes its names from junit_names, which chooses them by scenario kind and returns
 * views into the scenario's name. Names, failure reasons and captured output pass through the XML
 * helpers before they enter the document.
 */
#include "runner/reports/junit_reporter.h"

#include <cstddef>
#include <string>

#include "runner/reports/decimal_seconds.h"
#include "runner/reports/xml_text.h"

namespace ssap {

namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view WHITESPACE = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(WHITESPACE);
  // Text that is empty or all whitespace has no first character to keep, and substr would throw
  // with npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(WHITESPACE) - first + 1);
}

// `<testcase classname="C" name="N" time="D"`, left open; the time is zero
// when none was measured.
void append_testcase_start(std::string& document, const CompletedScenario& result) {
  // Leaves the tag unclosed so that the caller can end it with "/>" or go on with ">" and child
  // elements. The names are views into the descriptor's name and are used up within this function.
  const JunitNames names = junit_names(*result.descriptor);
  document += "<testcase classname=\"";
  append_xml_attribute(document, names.class_name);
  document += "\" name=\"";
  append_xml_attribute(document, names.test_name);
  document += "\" time=\"";
  // A missing time is written as "0", so the attribute is present on every test case.
  document += decimal_seconds(result.exec_time.value_or(Duration::zero()));
  document += '"';
}

void append_system_out(std::string& document, std::string_view output) {
  document += "<system-out>";
  append_xml_cdata(document, output);
  document += "</system-out>";
}

}  // namespace

JunitNames junit_names(const ScenarioDescriptor& descriptor) {
  const std::string_view name = descriptor.name;
  switch (descriptor.kind) {
    case ScenarioKind::Integration:
      return {"integration", name};
    case ScenarioKind::Unit: {
      // Cuts at the last separator, so the whole path becomes the class: "a::b::c" gives "a::b"
      // and "c".
      const std::size_t cut = name.rfind("::");
      if (cut == std::string_view::npos) return {TOP_LEVEL_CLASS_NAME, name};
      return {name.substr(0, cut), name.substr(cut + 2)};
    }
    case ScenarioKind::DocExample: {
      // Cuts at the first separator, so "a - b - c" gives "a" and "b - c"; the 3 skips the
      // separator itself.
      const std::size_t cut = name.find(" - ");
      if (cut == std::string_view::npos) return {TOP_LEVEL_CLASS_NAME, trim(name)};
      return {trim(name.substr(0, cut)), trim(name.substr(cut + 3))};
    }
    case ScenarioKind::Unspecified:
      break;
  }
  return {"unknown", name};
}

// A listing with this format goes through the pretty reporter, so the
// discovery events never reach this one.

void JunitReporter::run_start(std::size_t, std::optional<std::uint64_t>) {
  // No line end follows the declaration, because the document continues on the same line.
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
        // A passed scenario gets a system-out element only if it wrote something and show_output_
        // is set; otherwise the tag closes itself.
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
        // Both kinds count as assertion failures; only the one with a reason carries a message
        // attribute.
        if (entry.outcome.kind == ScenarioOutcome::Kind::Failed) {
          document += "><failure type=\"assert\"/>";
        } else {
          document += "><failure message=\"";
          append_xml_attribute(document, entry.outcome.reason);
          document += "\" type=\"assert\"/>";
        }
        // Output of a failed scenario is included whatever show_output_ says.
        if (!entry.output.empty()) append_system_out(document, entry.output);
        document += "</testcase>";
        break;
      case ScenarioOutcome::Kind::TimeLimitFailed:
        append_testcase_start(document, entry);
        // Only the failure type is recorded here; captured output of a scenario that ran out of
        // time is not put in the document.
        document += "><failure type=\"timeout\"/></testcase>";
        break;
      case ScenarioOutcome::Kind::Ignored:
        // Ignored scenarios only count in "skipped".
        break;
    }
  }

  // Closes both suite elements and adds the one line end of the report.
  document += "<system-out/><system-err/></testsuite></testsuites>\n";
  output_.write(document);
  output_.flush();
}

}  // namespace ssap
