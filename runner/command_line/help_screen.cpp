/*
 * Builds the help screen, nearly all of it during compilation. screen_after_name goes through
 * OPTION_TABLE, append_option_row writes the left part of each row, and append_description wraps
 * the text beside it, all of them appending to one Text. The finished characters are copied into a
 * constant array, so at run time help_screen only has to compose the usage line with the program's
 * name and join the array to it.
 */
#include "runner/command_line/help_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "runner/command_line/option_table.h"

namespace ssap {

namespace {

// Descriptions start after 24 columns and take up to 54, so a wrapped row ends by column 78 unless
// a single word is longer than the width.
constexpr std::size_t DESCRIPTION_COLUMN = 24;
constexpr std::size_t DESCRIPTION_WIDTH = 54;

// Goes out as it stands: append_description does not wrap it, so its line breaks are set by hand.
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

// Text that can be built during compilation as well as at run time: not every
// supported compiler can build a std::string during compilation.
class Text {
 public:
  constexpr void append(std::string_view text) { chars_.insert(chars_.end(), text.begin(), text.end()); }
  constexpr void append(std::size_t count, char c) { chars_.insert(chars_.end(), count, c); }
  // The view points into the vector and is valid only until the next append, which may move the
  // characters.
  constexpr std::string_view view() const noexcept { return {chars_.data(), chars_.size()}; }

 private:
  std::vector<char> chars_;
};

// std::isspace would not do here: it cannot run during compilation, and it depends on the locale.
constexpr bool is_space(char c) noexcept {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Characters, not bytes: continuation bytes of UTF-8 do not count.
constexpr std::size_t width(std::string_view text) noexcept {
  std::size_t count = 0;
  for (const char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

constexpr std::string_view trim(std::string_view text) noexcept {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  return text;
}

// Each line of the description packed greedily into rows, rows after the
// first under the margin; a line without words leaves no row.
constexpr void append_description(Text& out, std::string_view description) {
  // first_row spans the whole description, while row_open and row_width start afresh for each
  // line, so a line break in the description forces a new row.
  bool first_row = true;
  std::string_view rest = trim(description);
  while (!rest.empty()) {
    const std::size_t line_end = rest.find('\n');
    const std::string_view line = rest.substr(0, line_end);
    // Without the test, npos + 1 would wrap to 0 and the last line would be taken again without
    // end.
    rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
    bool row_open = false;
    std::size_t row_width = 0;
    std::size_t pos = 0;
    while (pos < line.size()) {
      while (pos < line.size() && is_space(line[pos])) ++pos;
      const std::size_t start = pos;
      while (pos < line.size() && !is_space(line[pos])) ++pos;
      const std::string_view word = line.substr(start, pos - start);
      // Spaces at the end of a line leave an empty word, which must not open a row.
      if (word.empty()) break;
      const std::size_t word_width = width(word);
      // The extra 1 is the joining space. With 50 columns used, a word of 3 fits (50 + 1 + 3 = 54)
      // and a word of 4 starts a new row. A word wider than 54 is not cut: it gets a row to itself
      // and overruns.
      if (row_open && row_width + 1 + word_width <= DESCRIPTION_WIDTH) {
        out.append(1, ' ');
        row_width += 1 + word_width;
      } else {
        // The very first row needs no margin, since append_option_row has already brought the
        // output to the description column.
        if (!first_row) {
          out.append(1, '\n');
          out.append(DESCRIPTION_COLUMN, ' ');
        }
        first_row = false;
        row_open = true;
        row_width = word_width;
      }
      out.append(word);
    }
  }
}

// For a flag with short name x and long name "name" the left part is "    -x, --name ", 15
// characters, so 9 spaces follow before the description.
constexpr void append_option_row(Text& out, const OptionSpec& option) {
  // The Text already holds the earlier rows, so the width is measured from this mark only.
  const std::size_t row_start = out.view().size();
  out.append("    ");
  if (option.short_name != '\0') {
    out.append(1, '-');
    out.append(1, option.short_name);
    out.append(option.long_name.empty() ? " " : ", ");
  } else {
    // Four blanks take the place of "-x, ", which keeps the long names aligned.
    out.append("    ");
  }
  if (!option.long_name.empty()) {
    out.append("--");
    out.append(option.long_name);
    out.append(1, ' ');
  }
  if (option.value != OptionValue::None) out.append(option.hint);

  const std::size_t used = width(out.view().substr(row_start));
  // A left part of 23 columns still gets one space; from 24 on there would be no gap, so the
  // description moves to the next line.
  if (used < DESCRIPTION_COLUMN) {
    out.append(DESCRIPTION_COLUMN - used, ' ');
  } else {
    out.append(1, '\n');
    out.append(DESCRIPTION_COLUMN, ' ');
  }
  append_description(out, option.description);
}

// Everything after the program's name on the usage line.
constexpr Text screen_after_name() {
  Text screen;
  screen.append(" [OPTIONS] [FILTERS...]\n\nOptions:\n");
  for (const OptionSpec& option : OPTION_TABLE) {
    // Left off the screen only; the argument scan does not look at this field and accepts the
    // option all the same.
    if (!option.listed) continue;
    append_option_row(screen, option);
    screen.append(1, '\n');
  }
  screen.append("\n\n");
  screen.append(GENERAL_TEXT);
  return screen;
}

// Laid out during compilation: the screen is the same for every run but for
// the program's name, and laying it out at each start would cost more than
// printing it.
constexpr std::size_t SCREEN_AFTER_NAME_SIZE = [] { return screen_after_name().view().size(); }();
// An array's size must be known before it is declared, hence a first layout for the size and this
// second one for the characters. The Text itself cannot be kept as the constant, because memory
// allocated during compilation has to be released before that evaluation ends.
constexpr auto SCREEN_AFTER_NAME = [] {
  std::array<char, SCREEN_AFTER_NAME_SIZE> chars{};
  // Needs a name: both iterators of the copy point into it, and two separate temporaries would
  // give iterators into different vectors.
  const Text screen = screen_after_name();
  std::copy(screen.view().begin(), screen.view().end(), chars.begin());
  return chars;
}();

}  // namespace

HelpScreen help_screen(const std::vector<std::string>& args) {
  constexpr std::string_view USAGE = "Usage: ";
  const std::string_view name = args.empty() ? std::string_view("...") : std::string_view(args.front());
  HelpScreen screen{.usage_start = std::string(), .rest = {SCREEN_AFTER_NAME.data(), SCREEN_AFTER_NAME.size()}};
  // Reserving the exact total lets both pieces go in with at most one allocation.
  screen.usage_start.reserve(USAGE.size() + name.size());
  screen.usage_start += USAGE;
  screen.usage_start += name;
  return screen;
}

}  // namespace ssap
