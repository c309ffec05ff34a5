#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runner/reports/junit_reporter.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {
namespace {


struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Parses strictly: any well-formedness error gives no document.
Document parse(const std::string& text) {
  return Document(xmlReadMemory(text.data(), static_cast<int>(text.size()), "report.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
}

std::string_view name_of(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::vector<const xmlNode*> elements(const xmlNode* parent, std::string_view name) {
  std::vector<const xmlNode*> found;
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE && name_of(child) == name) found.push_back(child);
  }
  return found;
}

// Attribute value or text content after parsing, with references resolved.
std::string attribute(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return "(absent)";
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

std::string content(const xmlNode* node) {
  xmlChar* value = xmlNodeGetContent(node);
  std::string text(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return text;
}

// The document of a run in which every scenario fails with `output` and,
// as its reason, `reason`, next to one that passes with the same output.
std::string document_for(const std::string& output_bytes, const std::string& reason, bool show_output) {
  StringOutput output;
  JunitReporter reporter(output, {.show_output = show_output});
  DrivenRun(reporter, output)
      .play(2, {completed(FOUR[0], ScenarioOutcome::failed_with_reason(reason), output_bytes),
                completed(FOUR[1], ScenarioOutcome::passed(), output_bytes)});
  return output.text();
}

TEST(JunitDocument, WellFormedWithTheRightCounts) {
  StringOutput output;
  JunitReporter reporter(output);
  DrivenRun run(reporter, output);
  run.event(event::FilteredOut{1});
  ScenarioDescriptor ignored = FOUR[3];
  ignored.ignore = true;
  run.play(4, {completed(FOUR[0], ScenarioOutcome::passed(), "", std::chrono::milliseconds(40)),
               completed(FOUR[1], ScenarioOutcome::failed(), "boom\n"),
               completed(FOUR[2], ScenarioOutcome::time_limit_failed(), "late", std::chrono::seconds(130)),
               completed(ignored, ScenarioOutcome::ignored())});

  const Document document = parse(output.text());
  ASSERT_NE(document, nullptr) << output.text();
  const xmlNode* root = xmlDocGetRootElement(document.get());
  EXPECT_EQ(name_of(root), "testsuites");
  const std::vector<const xmlNode*> suites = elements(root, "testsuite");
  ASSERT_EQ(suites.size(), 1U);
  const xmlNode* suite = suites[0];
  EXPECT_EQ(attribute(suite, "failures"), "2");
  EXPECT_EQ(attribute(suite, "tests"), "4");
  EXPECT_EQ(attribute(suite, "skipped"), "1");
  EXPECT_EQ(attribute(suite, "errors"), "0");

  const std::vector<const xmlNode*> cases = elements(suite, "testcase");
  ASSERT_EQ(cases.size(), 3U);
  EXPECT_EQ(attribute(cases[0], "classname"), "integration");
  EXPECT_EQ(attribute(cases[0], "name"), FOUR[0].name);
  EXPECT_EQ(attribute(cases[0], "time"), "0.04");
  EXPECT_TRUE(elements(cases[0], "failure").empty());
  ASSERT_EQ(elements(cases[1], "failure").size(), 1U);
  EXPECT_EQ(attribute(elements(cases[1], "failure")[0], "type"), "assert");
  EXPECT_EQ(content(elements(cases[1], "system-out")[0]), "boom\n");
  EXPECT_EQ(attribute(elements(cases[2], "failure")[0], "type"), "timeout");
  EXPECT_TRUE(elements(cases[2], "system-out").empty());
}

TEST(JunitDocument, MarkupLookalikesAndLineEndsComeBackUnchanged) {
  const std::string tricky[] = {
      "]]>",
      "<?xml version=\"1.0\"?>",
      "a]]>b<?c?>d]]]]>e",
      "\n\nline\n]]>\n<?\n",
      "<![CDATA[]]>",
      "tab\there & <b>\"q\"</b> 'apos'",
      "caf\xC3\xA9 \xF0\x9F\x98\x80 \x7f \xC2\x85",
  };
  for (const std::string& bytes : tricky) {
    const std::string text = document_for(bytes, "reason: " + bytes, true);
    const Document document = parse(text);
    ASSERT_NE(document, nullptr) << text;
    const xmlNode* suite = elements(xmlDocGetRootElement(document.get()), "testsuite")[0];
    const std::vector<const xmlNode*> cases = elements(suite, "testcase");
    ASSERT_EQ(cases.size(), 2U);
    for (const xmlNode* testcase : cases) {
      EXPECT_EQ(content(elements(testcase, "system-out")[0]), bytes) << text;
    }
    if (bytes.find('\t') == std::string::npos) {
      EXPECT_EQ(attribute(elements(cases[0], "failure")[0], "message"), "reason: " + bytes) << text;
    }
  }
}

// What XML cannot carry arrives as U+FFFD; a raw carriage return or tab is
// subject to the reader's line-end and attribute-value normalisation.
TEST(JunitDocument, CharactersXmlCannotCarryArriveAsReplacementCharacters) {
  const std::string SIX_REPLACEMENTS =
      "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    std::string output_read;
    std::string message_read;
  } cases[] = {
      {"\x1b[1mbold\x1b[0m", "\xEF\xBF\xBD[1mbold\xEF\xBF\xBD[0m", "\xEF\xBF\xBD[1mbold\xEF\xBF\xBD[0m"},
      {std::string("\0\x01\x08\x0b\x0c\x1f", 6), SIX_REPLACEMENTS, SIX_REPLACEMENTS},
      {"\xEF\xBF\xBE|\xEF\xBF\xBF", "\xEF\xBF\xBD|\xEF\xBF\xBD", "\xEF\xBF\xBD|\xEF\xBF\xBD"},
      {"bad\xFF\xC3(", "bad\xEF\xBF\xBD\xEF\xBF\xBD(", "bad\xEF\xBF\xBD\xEF\xBF\xBD("},
      {"crlf\r\nend", "crlf\r\nend", "crlf\r\nend"},
      {"lone\rcr", "lone\rcr", "lone\rcr"},
      {"tab\tend", "tab\tend", "tab end"},
  };
  for (const auto& c : cases) {
    const std::string text = document_for(c.bytes, c.bytes, true);
    const Document document = parse(text);
    ASSERT_NE(document, nullptr) << ::testing::PrintToString(text);
    const std::vector<const xmlNode*> cases_read =
        elements(elements(xmlDocGetRootElement(document.get()), "testsuite")[0], "testcase");
    EXPECT_EQ(content(elements(cases_read[0], "system-out")[0]), c.output_read) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(attribute(elements(cases_read[0], "failure")[0], "message"), c.message_read)
        << ::testing::PrintToString(c.bytes);
  }
}

// Arbitrary bytes in output and reason never break the document, and the
// output reads back as the concatenation of what each piece reads back as
// (no piece starts with a continuation byte, so none completes another).
TEST(JunitDocument, ArbitraryBytesKeepTheDocumentWellFormed) {
  const std::string REPLACEMENT = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> pieces[] = {
      {"]]>", "]]>"},           {"<?", "<?"},
      {"\n", "\n"},             {"]", "]"},
      {">", ">"},               {"<", "<"},
      {"?", "?"},               {"&", "&"},
      {"\"", "\""},             {"\t", "\t"},
      {"\x1b", REPLACEMENT},    {"\x7f", "\x7f"},
      {"\xEF\xBF\xBE", REPLACEMENT}, {"\xFF", REPLACEMENT},
      {"\xE2\x82", REPLACEMENT}, {"\xC3\xA9", "\xC3\xA9"},
      {"<![CDATA[", "<![CDATA["}, {"x", "x"},
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<std::size_t> length(1, 24);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    std::string read_back;
    for (std::size_t n = length(random); n > 0; --n) {
      const auto& [piece, piece_read] = pieces[pick(random)];
      bytes += piece;
      read_back += piece_read;
    }
    const std::string text = document_for(bytes, bytes, false);
    const Document document = parse(text);
    ASSERT_NE(document, nullptr) << ::testing::PrintToString(text);
    const xmlNode* testcase =
        elements(elements(xmlDocGetRootElement(document.get()), "testsuite")[0], "testcase")[0];
    EXPECT_EQ(content(elements(testcase, "system-out")[0]), read_back) << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace ssap::testing
