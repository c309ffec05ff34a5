#include "runner/command_line/help_screen.h"

#include <cstddef>
#include <string_view>

namespace ssap {

namespace {

constexpr std::size_t DESCRIPTION_COLUMN = 24;
constexpr std::size_t DESCRIPTION_WIDTH = 54;

constexpr std::string_view GENERAL_TEXT =
    "The FILTER string is tested against the name of all tests, and only those\n"
    "tests whose names contain the filter are run. Multiple filter strings may\n"
    "be passed, which will run all tests matching any of the filters.\n"
    "\n"
    "By default, all tests are run in parallel. This can be altered with the\n"
    "--test-threads flag when running tests (set it to 1).\n"
    "\n"
    "By default, the tests are run in alphabetical order. Use --shuffle to run\n"
    "the tests in random order. Pass the generated \"shuffle seed\" to\n"
    "--shuffle-seed to run the tests in the same order again. Note that\n"
    "--shuffle and --shuffle-seed do not affect whether the tests are run in\n"
    "parallel.\n"
    "\n"
    "All tests have their standard output and standard error captured by default.\n"
    "Pass the --no-capture flag, or set SCENARIO_NOCAPTURE to a value other than \"0\", to turn this off.\n"
    "Logging is not captured by default.\n"
    "\n"
    "Test Attributes:\n"
    "\n"
    "    scenario         - Marks a function as a test to be run. The function\n"
    "                       takes no arguments.\n"
    "    benchmark        - Marks a function as a benchmark to be run. The function\n"
    "                       takes one argument, the benchmark driver.\n"
    "    expected_failure - The test passes only if it fails by raising a failure.\n"
    "                       An expected text may be given, which the failure\n"
    "                       message must then contain.\n"
    "    ignore           - The test is not run in normal runs; --ignored or\n"
    "                       --include-ignored runs it.\n";

bool is_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Characters, not bytes: continuation bytes of UTF-8 do not count.
std::size_t width(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string_view trim(std::string_view text) noexcept {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Each line of the description packed greedily into rows; a line without
// words leaves no row.
std::vector<std::string> wrap_description(std::string_view description) {
  std::vector<std::string> rows;
  std::string_view rest = trim(description);
  while (!rest.empty()) {
    const std::size_t line_end = rest.find('\n');
    const std::string_view line = rest.substr(0, line_end);
    rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
    std::string row;
    std::size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && is_space(line[pos])) ++pos;
      const std::size_t start = pos;
      while (pos < line.size() && !is_space(line[pos])) ++pos;
      const std::string_view word = line.substr(start, pos - start);
      if (word.empty()) break;
      if (!row.empty() && width(row) + 1 + width(word) <= DESCRIPTION_WIDTH) {
        row += ' ';
      } else if (!row.empty()) {
        rows.push_back(std::move(row));
        row.clear();
      }
      row += word;
    }
    if (!row.empty()) rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::string option_row(const OptionSpec& option) {
  std::string row = "    ";
  if (option.short_name != '\0') {
    row += '-';
    row += option.short_name;
    row += option.long_name.empty() ? " " : ", ";
  } else {
    row += "    ";
  }
  if (!option.long_name.empty()) {
    row += "--";
    row += option.long_name;
    row += ' ';
  }
  if (option.value != OptionValue::None) row += option.hint;

  const std::string margin(DESCRIPTION_COLUMN, ' ');
  const std::size_t used = width(row);
  if (used < DESCRIPTION_COLUMN) {
    row.append(DESCRIPTION_COLUMN - used, ' ');
  } else {
    row += '\n';
    row += margin;
  }
  const std::vector<std::string> rows = wrap_description(option.description);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) {
      row += '\n';
      row += margin;
    }
    row += rows[i];
  }
  return row;
}

std::string help_screen(const std::vector<std::string>& args) {
  // Room for the whole screen at once (some 5 KiB): grown step by step, the
  // screen would leave a trail of copies over several fresh heap pages, and
  // a first touch of a page is a good part of what printing it costs.
  constexpr std::size_t ROOM_PER_OPTION = 160;
  std::string screen;
  screen.reserve(GENERAL_TEXT.size() + OPTION_TABLE.size() * ROOM_PER_OPTION +
                 (args.empty() ? 0 : args.front().size()) + 64);
  screen += "Usage: ";
  screen += args.empty() ? std::string("...") : args.front();
  screen += " [OPTIONS] [FILTERS...]\n\nOptions:\n";
  for (const OptionSpec& option : OPTION_TABLE) {
    if (!option.listed) continue;
    screen += option_row(option);
    screen += '\n';
  }
  screen += "\n\n";
  screen += GENERAL_TEXT;
  return screen;
}

}  // namespace ssap
