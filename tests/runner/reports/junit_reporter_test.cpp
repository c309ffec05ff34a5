/*
 * Holds the JUnit document to its exact bytes, together with the functions that split scenario
 * names and escape text for it. While a run is going on, JunitReporter writes no more than the XML
 * declaration and gathers the results; the suite follows in one write at the end, since its
 * opening tag carries counts known only then. Runs are played through DrivenRun as events, whereas
 * naming and escaping are checked by direct calls over tables of cases.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "runner/reports/junit_reporter.h"
#include "runner/reports/xml_text.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {
namespace {



// No line end follows the declaration, so the suite continues on the same line.
constexpr std::string_view DECLARATION = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Holds the one raw line end of the document, as its last byte.
constexpr std::string_view CLOSING = "<system-out/><system-err/></testsuite></testsuites>\n";

// The error count is fixed at 0 because scenarios that fail or exceed their time limit are counted
// as failures. The blank before the closing bracket belongs to the expected bytes.
std::string suite_open(std::string_view failures, std::string_view tests, std::string_view skipped) {
  return "<testsuites><testsuite name=\"test\" package=\"test\" id=\"0\" errors=\"0\" failures=\"" +
         std::string(failures) + "\" tests=\"" + std::string(tests) + "\" skipped=\"" + std::string(skipped) +
         "\" >";
}

// Fits an integration scenario that passed and shows no output. The default time "0" is what a
// result without a measured time gets.
std::string passed_case(std::string_view name, std::string_view time = "0") {
  return "<testcase classname=\"integration\" name=\"" + std::string(name) + "\" time=\"" + std::string(time) +
         "\"/>";
}

TEST(JunitReporter, RunWithOneFailureIsOneLineWrittenAtTheEnd) {
  StringOutput output;
  JunitReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::Planned{4, std::nullopt}).event(event::LongRunning{&STARTUP});
  for (const CompletedScenario& result : {completed(STARTUP, ScenarioOutcome::passed(), "quiet unless asked"),
                                          completed(WRAPPER, ScenarioOutcome::failed(), "\nthread failed\nboom\n"),
                                          completed(CLEAR, ScenarioOutcome::passed()),
                                          completed(HANDOFF, ScenarioOutcome::passed())}) {
    run.event(starting(*result.descriptor)).event(event::Finished{result});
  }
  // Four results are in, and neither they nor the plan and the long-running notice have produced
  // any text.
  EXPECT_EQ(output.text(), DECLARATION);

  EXPECT_FALSE(run.finish());
  // Each line end in the output closes the CDATA section, stands outside it as &#xA; and opens the
  // next one. As the output begins and ends with a line end, the first and last sections are
  // empty. The failure has no message because failed() gives no reason, and the output of STARTUP
  // stays out without show_output.
  EXPECT_EQ(output.text(),
            std::string(DECLARATION) + suite_open("1", "4", "0") +
                passed_case(STARTUP.name) +
                "<testcase classname=\"integration\" name=\"rejects_mendrel_wrapper_agent_type\" time=\"0\">"
                "<failure type=\"assert\"/><system-out><![CDATA[]]>&#xA;<![CDATA[thread failed]]>&#xA;"
                "<![CDATA[boom]]>&#xA;<![CDATA[]]></system-out></testcase>" +
                passed_case(CLEAR.name) + passed_case(HANDOFF.name) + std::string(CLOSING));
  EXPECT_EQ(output.writes().size(), 2U);
  // The first line end of the second write is also its last byte, so none from the captured output
  // got through raw.
  EXPECT_EQ(output.writes().back().find('\n'), output.writes().back().size() - 1);
}

TEST(JunitReporter, EmptySelectionHasNoTestcase) {
  StringOutput output;
  JunitReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{4});
  EXPECT_TRUE(run.play(0, {}));
  // The four filtered-out scenarios leave no trace in the document.
  EXPECT_EQ(output.text(), std::string(DECLARATION) + suite_open("0", "0", "0") + std::string(CLOSING));
}

TEST(JunitReporter, EachOutcomeHasItsOwnElement) {
  StringOutput output;
  JunitReporter reporter(output, {.show_output = true});
  DrivenRun run(reporter, output);
  ScenarioDescriptor ignored = HANDOFF;
  ignored.ignore = true;
  const bool success = run.play(
      6, {completed(STARTUP, ScenarioOutcome::passed(), "said <?hi?>", std::chrono::milliseconds(1500)),
       completed(CLEAR, ScenarioOutcome::passed(), {}, std::chrono::microseconds(250)),
       completed(WRAPPER, ScenarioOutcome::failed_with_reason("expected \"x\" & <y>\nat here"), "",
                 std::chrono::seconds(2)),
       completed(WRAPPER, ScenarioOutcome::failed_with_reason("short"), "out"),
       completed(CLEAR, ScenarioOutcome::time_limit_failed(), "never shown", std::chrono::seconds(125)),
       completed(ignored, ScenarioOutcome::ignored())});
  EXPECT_FALSE(success);
  // The three failures are the two with a reason and the one over its time limit. The ignored
  // scenario counts in both tests and skipped but gets no testcase. Output of the timed-out
  // scenario is left out even with show_output, and empty output gives no system-out. Times are in
  // seconds, so 250 microseconds become 0.00025.
  EXPECT_EQ(output.text(),
            std::string(DECLARATION) + suite_open("3", "6", "1") +
                "<testcase classname=\"integration\" name=\"emits_auto_pick_on_clean_startup\" time=\"1.5\">"
                "<system-out><![CDATA[said <]]><![CDATA[?hi?>]]></system-out></testcase>" +
                passed_case(CLEAR.name, "0.00025") +
                "<testcase classname=\"integration\" name=\"rejects_mendrel_wrapper_agent_type\" time=\"2\">"
                "<failure message=\"expected &quot;x&quot; &amp; &lt;y&gt;&#xA;at here\" type=\"assert\"/>"
                "</testcase>"
                "<testcase classname=\"integration\" name=\"rejects_mendrel_wrapper_agent_type\" time=\"0\">"
                "<failure message=\"short\" type=\"assert\"/><system-out><![CDATA[out]]></system-out>"
                "</testcase>"
                "<testcase classname=\"integration\" name=\"coexists_with_orrelum_reorientation_on_clear\" "
                "time=\"125\"><failure type=\"timeout\"/></testcase>" +
                std::string(CLOSING));
}

TEST(JunitReporter, ReporterIsEmptiedByTheDocument) {
  StringOutput output;
  JunitReporter reporter(output);
  DrivenRun(reporter, output).play(1, {completed(STARTUP, ScenarioOutcome::passed())});
  const std::size_t first_document = output.text().size();
  // Ending the run again without new results must give a suite without testcases; results kept
  // from the first run would show up here. The declaration is not repeated by this call.
  reporter.run_finish(RunTally{});
  EXPECT_EQ(output.text().substr(first_document), suite_open("0", "0", "0") + std::string(CLOSING));
}

TEST(JunitNames, FollowTheKindOfTheScenario) {
  // Integration names stay whole, whatever separators they hold. Unit names are split at the last
  // "::", so hooks::envelope::finds_line gives hooks::envelope and finds_line. Doc example names
  // are trimmed and split at the first " - ", which leaves "x - y" whole as a test name. Where the
  // separator is absent, these two kinds use TOP_LEVEL_CLASS_NAME; an unspecified kind is not
  // split at all.
  const struct {
    ScenarioKind kind;
    std::string_view name;
    std::string_view class_name;
    std::string_view test_name;
  } cases[] = {
      {ScenarioKind::Integration, "emits_auto_pick_on_clean_startup", "integration",
       "emits_auto_pick_on_clean_startup"},
      {ScenarioKind::Integration, "a::b - c", "integration", "a::b - c"},
      {ScenarioKind::Unit, "hooks::envelope::finds_line", "hooks::envelope", "finds_line"},
      {ScenarioKind::Unit, "finds_line", TOP_LEVEL_CLASS_NAME, "finds_line"},
      {ScenarioKind::DocExample, " src/envelope.cpp - find_envelope (line 12) ", "src/envelope.cpp",
       "find_envelope (line 12)"},
      {ScenarioKind::DocExample, "src/a.cpp - x - y", "src/a.cpp", "x - y"},
      {ScenarioKind::DocExample, " lonely ", TOP_LEVEL_CLASS_NAME, "lonely"},
      {ScenarioKind::Unspecified, "a::b", "unknown", "a::b"},
  };
  for (const auto& c : cases) {
    ScenarioDescriptor descriptor;
    descriptor.name = c.name;
    descriptor.kind = c.kind;
    const JunitNames names = junit_names(descriptor);
    EXPECT_EQ(names.class_name, c.class_name) << c.name;
    EXPECT_EQ(names.test_name, c.test_name) << c.name;
  }
}

TEST(XmlText, CapturedOutputAsCdataSections) {
  // A carriage return is written as a reference because an XML reader would turn a raw one into a
  // line feed. Neighbouring line ends share one gap between sections, so "a\n\nb" has no empty
  // section in the middle. "]]>" would end the section early and is therefore divided after "]]";
  // "<?" is divided as well. 0x7F is legal in XML 1.0 and stays.
  const struct {
    std::string bytes;
    std::string cdata;
  } cases[] = {
      {"plain", "<![CDATA[plain]]>"},
      {"a\nb", "<![CDATA[a]]>&#xA;<![CDATA[b]]>"},
      {"\n", "<![CDATA[]]>&#xA;<![CDATA[]]>"},
      {"a\n\nb", "<![CDATA[a]]>&#xA;&#xA;<![CDATA[b]]>"},
      {"x]]>y", "<![CDATA[x]]]]><![CDATA[>y]]>"},
      {"<?xml?>", "<![CDATA[<]]><![CDATA[?xml?>]]>"},
      {"]]>\n", "<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[]]>"},
      {"tab\tand\rcr", "<![CDATA[tab\tand]]>&#xD;<![CDATA[cr]]>"},
      {"crlf\r\n", "<![CDATA[crlf]]>&#xD;&#xA;<![CDATA[]]>"},
      // Output that itself holds a section start keeps it.
      {"<![CDATA[\n", "<![CDATA[<![CDATA[]]>&#xA;<![CDATA[]]>"},
      {"a\n<![CDATA[]]>\nb", "<![CDATA[a]]>&#xA;<![CDATA[<![CDATA[]]]]><![CDATA[>]]>&#xA;<![CDATA[b]]>"},
      // Characters XML cannot carry, and invalid UTF-8, become U+FFFD.
      {"\x1b[31mred\x1b[0m", "<![CDATA[\xEF\xBF\xBD[31mred\xEF\xBF\xBD[0m]]>"},
      {std::string("\0\x0b\x7f", 3), "<![CDATA[\xEF\xBF\xBD\xEF\xBF\xBD\x7f]]>"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "<![CDATA[\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD]]>"},
      {"\xEF\xBB\xBF\xE2\x82\xAC", "<![CDATA[\xEF\xBB\xBF\xE2\x82\xAC]]>"},
      {"bad\xFF\xC3", "<![CDATA[bad\xEF\xBF\xBD\xEF\xBF\xBD]]>"},
  };
  for (const auto& c : cases) {
    // Both escaping functions append to the string they are given, so each case starts with an
    // empty one.
    std::string out;
    append_xml_cdata(out, c.bytes);
    EXPECT_EQ(out, c.cdata) << ::testing::PrintToString(c.bytes);
  }
}

TEST(XmlText, AttributeValuesEscapeMarkupAndLineEnds) {
  // Line ends become references, since a reader turns raw ones in an attribute into blanks. The
  // apostrophe may stay because the values stand in double quotes. "\abell" is the control byte
  // 0x07 followed by "bell", and the two bytes of the overlong form C0 AF are replaced one by one.
  const struct {
    std::string bytes;
    std::string escaped;
  } cases[] = {
      {"a & b < c > d \"e\"\nf", "a &amp; b &lt; c &gt; d &quot;e&quot;&#xA;f"},
      {"it's", "it's"},
      {"cr\r\nlf", "cr&#xD;&#xA;lf"},
      {"\abell\xEF\xBF\xBF", "\xEF\xBF\xBD" "bell\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    std::string out;
    append_xml_attribute(out, c.bytes);
    EXPECT_EQ(out, c.escaped) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace ssap::testing
