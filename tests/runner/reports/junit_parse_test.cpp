#include <gtest/gtest.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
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

// The document of a run with a scenario of every outcome, each with
// `output_bytes` as its output (shown for the one that passed too), and
// `reason` as the failed one's reason.
std::string document_for(const std::string& output_bytes, const std::string& reason) {
  StringOutput output;
  JunitReporter reporter(output, {.show_output = true});
  ScenarioDescriptor ignored = FOUR[3];
  ignored.ignore = true;
  DrivenRun(reporter, output)
      .play(4, {completed(FOUR[0], ScenarioOutcome::failed_with_reason(reason), output_bytes),
                completed(FOUR[1], ScenarioOutcome::passed(), output_bytes),
                completed(FOUR[2], ScenarioOutcome::time_limit_failed(), output_bytes, std::chrono::seconds(130)),
                completed(ignored, ScenarioOutcome::ignored(), output_bytes)});
  return output.text();
}

// The documents' bytes are held to the letter in junit_reporter_test.cpp;
// here a strict reader checks what they mean. Arbitrary bytes in output and
// reason never break the document of any outcome, and each reads back as the
// concatenation of what each piece reads back as (no piece starts with a
// continuation byte, so none completes another). What XML cannot carry
// arrives as U+FFFD; a tab in the reason comes back as a blank, as the
// reader normalises attribute values, while escaped line ends stay.
TEST(JunitDocument, ArbitraryBytesKeepTheDocumentWellFormed) {
  const std::string REPLACEMENT = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> pieces[] = {
      {"]]>", "]]>"},           {"<?", "<?"},
      {"\n", "\n"},             {"\r", "\r"},
      {"]", "]"},               {">", ">"},
      {"<", "<"},               {"?", "?"},
      {"&", "&"},               {"\"", "\""},
      {"'", "'"},               {"\t", "\t"},
      {"\x1b", REPLACEMENT},    {std::string(1, '\0'), REPLACEMENT},
      {"\x0b", REPLACEMENT},    {"\x7f", "\x7f"},
      {"\xC2\x85", "\xC2\x85"}, {"\xEF\xBF\xBE", REPLACEMENT},
      {"\xEF\xBF\xBF", REPLACEMENT}, {"\xFF", REPLACEMENT},
      {"\xE2\x82", REPLACEMENT}, {"\xC3\xA9", "\xC3\xA9"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, {"<![CDATA[", "<![CDATA["},
      {"x", "x"},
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
    std::string message_read = read_back;
    std::replace(message_read.begin(), message_read.end(), '\t', ' ');
    const std::string text = document_for(bytes, bytes);
    const Document document = parse(text);
    ASSERT_NE(document, nullptr) << ::testing::PrintToString(text);
    const xmlNode* testcase =
        elements(elements(xmlDocGetRootElement(document.get()), "testsuite")[0], "testcase")[0];
    EXPECT_EQ(content(elements(testcase, "system-out")[0]), read_back) << ::testing::PrintToString(bytes);
    EXPECT_EQ(attribute(elements(testcase, "failure")[0], "message"), message_read)
        << ::testing::PrintToString(bytes);
  }
}

}  // namespace
}  // namespace ssap::testing
