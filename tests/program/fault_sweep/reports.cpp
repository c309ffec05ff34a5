/*
 * Reads the program's report in one of three formats, or its log file, into a ReportView: which
 * scenarios passed, the summary if a complete one was found, and a list of problems where the text
 * departs from the expected shape. A report cut short by a failing call is not rejected outright:
 * the readers keep what it still shows and note the damage. The JUnit reader uses libxml2, which
 * must be initialised before threads share it, as the sweep does at its start.
 */
#include "tests/program/fault_sweep/reports.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <memory>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

namespace fault_sweep {

namespace {

// `a` and `a\n` both give one line, so a missing final newline does not show here; the readers
// check the end of the text itself. `a\n\n` gives `a` and an empty line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// Pretty: "test NAME ... ok|FAILED" per scenario, a "---- NAME stdout ----"
// block per failure, and the summary as the last line, followed by a blank
// one.
ReportView read_pretty(const std::string& out) {
  // Matched against whole lines, so a line cut off in the middle of `ok` or `FAILED` records no
  // result.
  static const std::regex RESULT(R"(test (\S+) \.\.\. (ok|FAILED))");
  static const std::regex SUMMARY(
      R"(test result: (ok|FAILED)\. (\d+) passed; (\d+) failed; \d+ ignored; \d+ measured; \d+ filtered out; finished in [0-9.]+s)");
  ReportView view;
  if (!out.starts_with("\nrunning 4 tests\n")) view.problems.push_back("no `running 4 tests` at the start");
  const std::vector<std::string> lines = lines_of(out);
  for (const std::string& line : lines) {
    std::smatch match;
    if (std::regex_match(line, match, RESULT)) view.passed[match[1]] = match[2] == "ok";
    if (std::regex_match(line, match, SUMMARY)) {
      view.summary = Summary{match[1] == "ok", std::stoi(match[2]), std::stoi(match[3])};
    }
  }
  // Needs the finished map, since the captured blocks are separate from the result lines. Passed
  // scenarios need no block.
  for (const auto& [name, passed] : view.passed) {
    if (!passed && out.find("---- " + name + " stdout ----") == std::string::npos) {
      view.problems.push_back("no captured output of " + name);
    }
  }
  // A text ending in the summary and `\n\n` splits into the summary and one empty line, which puts
  // the summary second from the end. The size test comes first to keep that index in range. A
  // missing summary adds no problem here; it just leaves the field empty.
  if (view.summary && !(lines.size() >= 2 && lines.back().empty() && out.ends_with("\n\n") &&
                        std::regex_match(lines[lines.size() - 2], SUMMARY))) {
    view.problems.push_back("the summary is not where the report ends");
  }
  return view;
}

// JSON: one object per line, the suite's start first and its end last.
ReportView read_json(const std::string& out) {
  ReportView view;
  const std::vector<std::string> lines = lines_of(out);
  std::optional<nlohmann::json> first;
  std::optional<nlohmann::json> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // With exceptions off, a malformed line gives a discarded value, which is no object and so
    // fails the next test.
    nlohmann::json event = nlohmann::json::parse(lines[i], nullptr, false);
    if (!event.is_object() || !event.contains("type") || !event["type"].is_string()) {
      view.problems.push_back("line " + std::to_string(i + 1) + " is no event");
      // Skipped lines never become first or last: if the final line is cut short, last stays at
      // the event before it.
      continue;
    }
    if (!first) first = event;
    last = event;
    if (event["type"] == "test" && event.contains("name") && event["name"].is_string()) {
      const std::string name = event["name"];
      // On this mutable object a missing `event` key reads as null and equals neither word. Other
      // events, such as a start, leave no entry either.
      if (event["event"] == "ok" || event["event"] == "failed") view.passed[name] = event["event"] == "ok";
      if (event["event"] == "failed" && !(event.contains("stdout") && event["stdout"].is_string())) {
        view.problems.push_back("no captured output of " + name);
      }
    }
  }
  if (!first || (*first)["type"] != "suite" || (*first)["event"] != "started" || (*first)["test_count"] != 4) {
    view.problems.push_back("no suite start for 4 tests on the first line");
  }
  // If the output stops after a test event, last is no suite event and the summary stays empty.
  if (last && (*last)["type"] == "suite" && ((*last)["event"] == "ok" || (*last)["event"] == "failed") &&
      (*last)["passed"].is_number_integer() && (*last)["failed"].is_number_integer()) {
    view.summary = Summary{(*last)["event"] == "ok", (*last)["passed"].get<int>(), (*last)["failed"].get<int>()};
  }
  if (!out.ends_with("}\n")) view.problems.push_back("the last line is unfinished");
  return view;
}

// Frees the whole tree, so node pointers are valid only while the document's owner lives.
struct DocumentDeleter {
  void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};

// xmlGetProp returns a copy that the caller must free with xmlFree, or null for a missing
// attribute, which becomes an empty string here.
std::string attribute(const xmlNode* node, const char* name) {
  const std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, reinterpret_cast<const xmlChar*>(name)),
                                                          xmlFree);
  return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// -1 for anything but a decimal number.
int number(const std::string& text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For `12x` parsing stops before the `x`, so end is not the end of the text and the result is
  // -1. Empty text and a value too big for int report an error instead.
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

// The type is tested first because the children of an element also include text nodes, such as the
// whitespace between tags.
bool named(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

// Looks at direct children only and returns the first match, or null.
const xmlNode* child_named(const xmlNode* parent, const char* name) {
  for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
    if (named(child, name)) return child;
  }
  return nullptr;
}

// JUnit: one document. Cut short, it is read for the cases it shows passed.
ReportView read_junit(const std::string& out) {
  ReportView view;
  // Without a recovery option the parser returns null for a document that is not well formed,
  // which leads to the fallback below.
  const std::unique_ptr<xmlDoc, DocumentDeleter> document(
      xmlReadMemory(out.data(), static_cast<int>(out.size()), "report.xml", nullptr,
                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
  const xmlNode* root = document ? xmlDocGetRootElement(document.get()) : nullptr;
  const xmlNode* suite = root != nullptr && named(root, "testsuites") ? child_named(root, "testsuite") : nullptr;
  if (suite == nullptr) {
    view.problems.push_back("no well-formed testsuites document");
    // Matches only a self-closing testcase, which has no failure inside. `<testcase classname="c"
    // name="a" time="0.1"/>` records `a` as passed; a failed case is not recorded, and the summary
    // stays empty.
    static const std::regex PASSED_CASE(R"re(<testcase classname="[^"]*" name="([^"]*)" time="[^"]*"/>)re");
    for (std::sregex_iterator match(out.begin(), out.end(), PASSED_CASE), end; match != end; ++match) {
      view.passed[(*match)[1]] = true;
    }
    return view;
  }
  for (const xmlNode* node = suite->children; node != nullptr; node = node->next) {
    if (!named(node, "testcase")) continue;
    const bool failed = child_named(node, "failure") != nullptr;
    view.passed[attribute(node, "name")] = !failed;
    if (failed && child_named(node, "system-out") == nullptr) {
      view.problems.push_back("no captured output of " + attribute(node, "name"));
    }
  }
  const int failures = number(attribute(suite, "failures"));
  const int tests = number(attribute(suite, "tests"));
  // The suite gives no count of passed cases, so it is derived: 4 tests with 3 failures give 1
  // passed, not ok. An unreadable failure count is -1, which is not ok either.
  view.summary = Summary{failures == 0, tests - failures, failures};
  return view;
}

}  // namespace

ReportView read_report(Format format, const std::string& out) {
  if (format == Format::Json) return read_json(out);
  if (format == Format::Junit) return read_junit(out);
  return read_pretty(out);
}

// Here the result comes before the name, so the groups are swapped compared with the pretty
// format. An empty log gives no results and no problems.
ReportView read_log(const std::string& log) {
  static const std::regex LINE(R"((ok|failed) (\S+))");
  ReportView view;
  for (const std::string& line : lines_of(log)) {
    std::smatch match;
    if (std::regex_match(line, match, LINE)) {
      view.passed[match[2]] = match[1] == "ok";
    } else {
      view.problems.push_back("log line `" + line + "`");
    }
  }
  // A name cut short still matches the pattern: `ok na` would pass as a scenario `na`. Only the
  // missing newline reveals it.
  if (!log.empty() && !log.ends_with("\n")) view.problems.push_back("the log's last line is unfinished");
  return view;
}

}  // namespace fault_sweep
