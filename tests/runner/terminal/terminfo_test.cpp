/*
 * Checks the runner's terminfo code stage by stage: finding candidate paths, parsing a compiled
 * description, expanding its parameterised strings and turning three of them into colours. The
 * first tests work on entries built in memory by compile_entry, so each malformed byte is under
 * the test's control. The last two run the whole chain on real files and take the output of the
 * system's tput as the expected answer. Those two skip when the tools they need are not installed,
 * and the first of them also when no listed terminal is found.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fs.h"
#include "runner/terminal/color_mechanism.h"
#include "runner/terminal/terminfo.h"
#include "runner/terminal/terminfo_expand.h"
#include "runner/terminal/terminfo_search.h"
#include "tests/runner/terminal/compiled_entry.h"
#include "tests/support/read_back.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

// Index of the cursor-address string in the standard order of string capabilities. It takes two
// parameters, row and column, which makes it a good check of %i.
constexpr std::size_t CUP = 10;

std::optional<std::string> expand(std::string_view capability, std::vector<TerminfoParameter> parameters = {}) {
  return expand_terminfo(capability, parameters);
}

std::vector<TerminfoParameter> numbers(std::initializer_list<std::int32_t> values) {
  std::vector<TerminfoParameter> parameters;
  for (const std::int32_t value : values) parameters.emplace_back(value);
  return parameters;
}

// The same entry is built in both number widths and must read back the same, including the two
// kinds of unusable string: a cancelled one and one that was never set.
TEST(TerminfoParse, ReadsBothNumberWidths) {
  for (const bool wide : {false, true}) {
    EntrySource source;
    source.booleans = {1, 0, 1};  // odd: the numbers need a pad byte first
    // 0x1000000 does not fit in 16 bits, so it comes back intact only if four bytes are read per
    // number. The -1 must come back negative from both widths.
    source.numbers = {80, -1, wide ? 0x1000000 : 256};
    source.strings = {{TERMINFO_SGR0, "\x1b[m"}, {CUP, "\x1b[%i%p1%d;%p2%dH"}, {TERMINFO_SETAF, "\x1b[3%p1%dm"},
                      {TERMINFO_SETAB, CANCELLED}};
    source.wide_numbers = wide;
    const std::optional<TerminfoEntry> entry = parse_terminfo(compile_entry(source));
    ASSERT_TRUE(entry) << (wide ? "32-bit" : "16-bit");
    EXPECT_EQ(entry->names, "test-terminal|a terminal for tests");
    ASSERT_EQ(entry->booleans.size(), 3u);
    EXPECT_TRUE(entry->booleans[0]);
    EXPECT_FALSE(entry->booleans[1]);
    EXPECT_TRUE(entry->booleans[2]);
    EXPECT_EQ(entry->numbers, source.numbers);
    EXPECT_EQ(entry->string_at(TERMINFO_SGR0), "\x1b[m");
    EXPECT_EQ(entry->string_at(TERMINFO_SETAF), "\x1b[3%p1%dm");
    EXPECT_EQ(entry->string_at(CUP), "\x1b[%i%p1%d;%p2%dH");
    EXPECT_EQ(entry->string_at(TERMINFO_SETAB), std::nullopt);  // cancelled
    EXPECT_EQ(entry->string_at(0), std::nullopt);               // absent
    // The setab index is the highest one set here, so this asks for the slot just past the end of
    // the offsets and must give nothing instead of reading the table bytes.
    EXPECT_EQ(entry->string_at(TERMINFO_SETAB + 1), std::nullopt);
  }
}

TEST(TerminfoParse, RefusesWhatIsNotACompleteDescription) {
  EntrySource source;
  source.numbers = {8};
  source.strings = {{TERMINFO_SGR0, "\x1b[m"}, {TERMINFO_SETAF, "\x1b[3%p1%dm"}};
  const std::string good = compile_entry(source);
  ASSERT_TRUE(parse_terminfo(good));
  // The string table ends the entry, and the header's counts fix the total length, so every
  // shorter prefix, the empty one included, lacks something the header promises.
  for (std::size_t length = 0; length < good.size(); ++length) {
    EXPECT_FALSE(parse_terminfo(good.substr(0, length))) << "cut to " << length << " bytes";
  }

  std::string bad_magic = good;
  // The first byte of the 16-bit magic number is 0x1A, so this is off by one bit and matches
  // neither accepted form.
  bad_magic[0] = 0x1B;
  EXPECT_FALSE(parse_terminfo(bad_magic));

  std::string negative_count = good;
  // Bytes 8 and 9 hold the fifth header number, low byte first, so FF in byte 9 sets its sign bit.
  negative_count[9] = '\xFF';  // string count -> negative
  EXPECT_FALSE(parse_terminfo(negative_count));

  // The last byte of the table is the terminating NUL of the last string.
  std::string unterminated = good;
  unterminated.back() = 'x';
  EXPECT_FALSE(parse_terminfo(unterminated));

  std::string offset_outside = good;
  // The table size is the sixth header number, in bytes 10 and 11. The unsigned char casts keep a
  // byte of 0x80 or more from being sign-extended.
  const std::size_t table_size = static_cast<unsigned char>(good[10]) | (static_cast<std::size_t>(good[11]) << 8);
  // The offsets end where the table begins, so the last one is the two bytes just before it. The
  // table here holds 4 + 10 = 14 bytes, valid offsets run from 0 to 13, and storing 14 points one
  // past the end.
  const std::size_t last_offset = good.size() - table_size - 2;
  offset_outside[last_offset] = static_cast<char>(table_size);
  offset_outside[last_offset + 1] = 0;
  EXPECT_FALSE(parse_terminfo(offset_outside));
}

TEST(TerminfoExpand, ParameterisedStringsOfRealEntries) {
  // An else-if chain with three ranges: below 8 it prints 3 and the number, below 16 it prints 9
  // and the number less 8, and from there on the indexed form. For 9 that gives 9 followed by 9 -
  // 8 = 1, hence 91.
  const std::string_view setaf_256 = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  struct Case {
    std::string_view capability;
    std::vector<TerminfoParameter> parameters;
    std::string expected;
  };
  // Operators take their operands from a stack, the left one pushed first, so %p1%{8}%- is the
  // parameter less 8. The rows also fix the edge cases: division and remainder by zero give 0, an
  // unset variable reads as 0, %i adds one to the first two parameters (5 and 10 print as 6 and
  // 11), and a negative number in hex prints as its 32-bit pattern. In the logic row 7 > 2 and 7 <
  // 6 gives 0, then 7 = 0 or 7 = 7 gives 1, hence "01".
  const Case cases[] = {
      {"\x1b[3%p1%dm", numbers({1}), "\x1b[31m"},
      {setaf_256, numbers({6}), "\x1b[36m"},
      {setaf_256, numbers({9}), "\x1b[91m"},
      {setaf_256, numbers({100}), "\x1b[38;5;100m"},
      {"\x1b[%i%p1%d;%p2%dH", numbers({5, 10}), "\x1b[6;11H"},
      {"\x1b[%p1%{30}%+%dm", numbers({3}), "\x1b[33m"},
      {"%p1%02d|%p1%:-4d|%p1%x|%p1%#x|%p1%X|%p1%o|%p1%#o|%p1%.3d|%p1%:+d|%p1%5d", numbers({27}),
       "27|27  |1b|0x1b|1B|33|033|027|+27|   27"},
      {"%p1%d,%p1%x", numbers({-5}), "-5,fffffffb"},
      {"%'A'%p1%+%c%p1%'0'%+%c", numbers({2}), "C2"},
      {"%p1%Pa%ga%ga%*%PZ%gZ%d,%gb%d", numbers({7}), "49,0"},
      {"%p1%{3}%/%d,%p1%{3}%m%d,%p1%{0}%/%d,%p1%{0}%m%d", numbers({7}), "2,1,0,0"},
      {"%p1%{6}%&%d,%p1%{8}%|%d,%p1%{3}%^%d,%p1%~%d,%p1%!%d,%{0}%!%d", numbers({5}), "4,13,6,-6,0,1"},
      {"%p1%{2}%>%p1%{6}%<%A%d%p1%{0}%=%p1%{7}%=%O%d", numbers({7}), "01"},
      {"%?%p1%{4}%<%t%?%p1%{2}%<%tA%eB%;%eC%;", numbers({1}), "A"},
      {"%?%p1%{4}%<%t%?%p1%{2}%<%tA%eB%;%eC%;", numbers({3}), "B"},
      {"%?%p1%{4}%<%t%?%p1%{2}%<%tA%eB%;%eC%;", numbers({4}), "C"},
      {"%?%p1%t%'%'%;!", numbers({0}), "!"},
      {"100%%", {}, "100%"},
      {"%p1%s/%p1%l%d/%p1%5.2s/%p1%:-4s|", {TerminfoParameter(std::string("abc"))}, "abc/3/   ab/abc |"},
      // Without the colon, '-' is subtraction: nothing is printed for it.
      {"%p1%-4s|", {TerminfoParameter(std::string("abc"))}, "4s|"},
      {"%p9%d", numbers({1, 2, 3, 4, 5, 6, 7, 8, 9}), "9"},
      {"%d%d", {}, "00"},  // an empty stack yields zero
      {"%p1%1024d", numbers({5}), std::string(1023, ' ') + "5"},
  };
  for (const Case& c : cases) {
    // PrintToString escapes the ESC bytes, so a failure message shows the capability instead of
    // sending it to the terminal as a command.
    EXPECT_EQ(expand(c.capability, c.parameters), c.expected) << ::testing::PrintToString(std::string(c.capability));
  }
}

TEST(TerminfoExpand, MalformedStringsExpandToNothing) {
  // The cases cover strings that end inside an operator, unknown operators, parameter and variable
  // names out of range, and constants that are empty or not numeric. The last two are numbers that
  // are too large: a width of 1024 is accepted in the test above, 2000 is not, and the 20-digit
  // precision overflows even 64 bits. One bad operator discards the whole result, with no partial
  // output.
  for (const std::string_view capability : {"%", "\x1b[%p1%", "%z", "%p0", "%pa", "%{12", "%{}", "%{1x}", "%'a",
                                             "%Pa%P!", "%g", "%5", "%.2q", "%p1%2000d", "%p1%.99999999999999999999d"}) {
    EXPECT_EQ(expand(capability, numbers({1})), std::nullopt) << ::testing::PrintToString(std::string(capability));
  }
}

TEST(TerminfoColors, NeedSetafSetabAndSgr0) {
  EntrySource source;
  source.strings = {{TERMINFO_SGR0, "\x1b(B\x1b[m"}, {TERMINFO_SETAF, "\x1b[3%p1%dm"}, {TERMINFO_SETAB, "\x1b[4%p1%dm"}};
  // The optional is dereferenced unchecked, so this relies on compile_entry producing an entry
  // that the parser accepts. Each colour is setaf expanded with its ANSI number: red 1, green 2,
  // yellow 3, cyan 6.
  const std::optional<EscapeColors> colors = terminfo_colors(*parse_terminfo(compile_entry(source)));
  ASSERT_TRUE(colors);
  EXPECT_EQ(colors->sequence(Color::Red), "\x1b[31m");
  EXPECT_EQ(colors->sequence(Color::Green), "\x1b[32m");
  EXPECT_EQ(colors->sequence(Color::Yellow), "\x1b[33m");
  EXPECT_EQ(colors->sequence(Color::Cyan), "\x1b[36m");
  EXPECT_EQ(colors->reset, "\x1b(B\x1b[m");

  // Colour is all or nothing: with any one of the three strings gone there is no way to set or
  // reset it reliably, so no colours are returned.
  for (const std::size_t missing : {TERMINFO_SGR0, TERMINFO_SETAF, TERMINFO_SETAB}) {
    EntrySource lacking = source;
    lacking.strings.erase(missing);
    EXPECT_FALSE(terminfo_colors(*parse_terminfo(compile_entry(lacking)))) << "without capability " << missing;
  }
  // A setaf that is present but cannot be expanded (%q is no operator) counts the same as a
  // missing one.
  EntrySource malformed = source;
  malformed.strings[TERMINFO_SETAF] = "\x1b[3%p1%qm";
  EXPECT_FALSE(terminfo_colors(*parse_terminfo(compile_entry(malformed))));
}

TEST(TerminfoSearch, TriesEachDirectoryInBothLayouts) {
  // The order is the terminfo directory, then .terminfo under home, then the listed directories,
  // then the defaults. The empty element between the two colons stands for the defaults at that
  // place, which is why they appear twice; duplicates are kept. Each directory gives two paths,
  // one under the first letter of the name and one under its hex code, so "x" is followed by "78".
  TerminfoSearchEnv env;
  env.terminfo = "/opt/ti";
  env.home = "/home/u";
  env.terminfo_dirs = "/a::/b";
  const std::vector<std::string> expected = {
      "/opt/ti/x/xterm",        "/opt/ti/78/xterm",        "/home/u/.terminfo/x/xterm", "/home/u/.terminfo/78/xterm",
      "/a/x/xterm",             "/a/78/xterm",             "/etc/terminfo/x/xterm",     "/etc/terminfo/78/xterm",
      "/lib/terminfo/x/xterm",  "/lib/terminfo/78/xterm",  "/usr/share/terminfo/x/xterm", "/usr/share/terminfo/78/xterm",
      "/b/x/xterm",             "/b/78/xterm",             "/etc/terminfo/x/xterm",     "/etc/terminfo/78/xterm",
      "/lib/terminfo/x/xterm",  "/lib/terminfo/78/xterm",  "/usr/share/terminfo/x/xterm", "/usr/share/terminfo/78/xterm",
  };
  EXPECT_EQ(terminfo_candidates("xterm", env), expected);

  const TerminfoSearchEnv bare;
  EXPECT_EQ(terminfo_candidates("Eterm", bare),
            (std::vector<std::string>{"/etc/terminfo/E/Eterm", "/etc/terminfo/45/Eterm", "/lib/terminfo/E/Eterm",
                                      "/lib/terminfo/45/Eterm", "/usr/share/terminfo/E/Eterm",
                                      "/usr/share/terminfo/45/Eterm"}));

  // With ';' as the separator the colon after a drive letter does not split the path. Each
  // directory yields two candidates, so the second directory starts at index 2.
  TerminfoSearchEnv windows_style;
  windows_style.terminfo_dirs = "C:\\msys64\\usr\\share\\terminfo;D:\\ti";
  windows_style.list_separator = ';';
  const std::vector<std::string> windows_candidates = terminfo_candidates("xterm", windows_style);
  EXPECT_EQ(windows_candidates[0], "C:\\msys64\\usr\\share\\terminfo/x/xterm");
  EXPECT_EQ(windows_candidates[2], "D:\\ti/x/xterm");

  // The terminal name becomes part of a file path, so an empty name or one holding either kind of
  // slash gives no candidates at all.
  for (const std::string_view unsafe : {"", "../../etc/passwd", "a/b", "a\\b"}) {
    EXPECT_TRUE(terminfo_candidates(unsafe, env).empty()) << unsafe;
  }
}

// ---- the system's own database and the system's tput ----------------------

constexpr std::string_view TPUT = SSAP_TPUT;
// The macros for both tools are defined outside the source; an empty path makes the tests that
// need the tool skip.
constexpr std::string_view TIC = SSAP_TIC;

// What `tput` prints for each argument list, run with TERMINFO=`directory`
// in one shell; the outputs are separated by the byte 0x1E, which no
// escape sequence here holds.
std::vector<std::string> tput_outputs(const ScratchDir& scratch, const std::string& directory, const std::string& term,
                                      const std::vector<std::string>& argument_lists) {
  const std::string out = scratch.file("tput.out");
  std::string script = "{";
  for (const std::string& arguments : argument_lists) {
    // The script is passed to sh -c inside double quotes, so the single quotes reach the inner
    // shell, and printf receives \036, the octal form of 0x1E. As printf runs last, the group's
    // status is its own: a tput that fails for a missing capability just leaves an empty output.
    script += " '" + std::string(TPUT) + "' " + arguments + " 2>/dev/null; printf '\\036';";
  }
  script += " } > '" + out + "'";
  const std::string command = "TERMINFO='" + directory + "' TERM='" + term + "' sh -c \"" + script + "\"";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string bytes = file_bytes(out).value_or("");
  std::vector<std::string> outputs;
  std::size_t start = 0;
  // Every output is followed by a separator, so each separator found closes one piece and nothing
  // is expected after the last.
  for (std::size_t end = bytes.find('\x1e'); end != std::string::npos; end = bytes.find('\x1e', start)) {
    outputs.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  EXPECT_EQ(outputs.size(), argument_lists.size());
  // The count check above does not stop the test, so the resize keeps the callers' fixed indexes
  // in range after a mismatch.
  outputs.resize(argument_lists.size());
  return outputs;
}

// The database directory of a description's path, two levels up.
std::string database_of(const std::string& path) {
  // For /usr/share/terminfo/x/xterm the last slash is at 21 and the one before it at 19, so the
  // first 19 characters remain: /usr/share/terminfo.
  const std::size_t file = path.find_last_of('/');
  return path.substr(0, path.find_last_of('/', file - 1));
}

std::vector<std::string> setaf_arguments(std::int32_t count) {
  std::vector<std::string> lists;
  for (std::int32_t n = 0; n < count; ++n) lists.push_back("setaf " + std::to_string(n));
  return lists;
}

// Every installed description of these; xterm-256color also across the
// three ranges of its 256 colours.
TEST(TerminfoAgainstTput, SystemEntriesGiveTheSameColourSequences) {
  if (TPUT.empty()) GTEST_SKIP() << "tput is not installed";
  ScratchDir scratch;
  const struct {
    std::string term;
    std::vector<std::int32_t> more_colours;
  } cases[] = {
      {"xterm", {}},          {"xterm-256color", {8, 9, 15, 16, 17, 100, 231, 232, 255}},
      {"linux", {}},          {"vt100", {}},
      {"screen", {}},         {"screen-256color", {}},
      {"tmux-256color", {}},  {"rxvt-unicode-256color", {}},
      {"ansi", {}},           {"cygwin", {}},
      {"dumb", {}},           {"xterm-mono", {}},
      {"mach-color", {}},     {"Eterm", {}},
  };
  int compared = 0;
  for (const auto& [term, more_colours] : cases) {
    std::optional<std::string> bytes;
    std::string found;
    // The first readable candidate wins, as in a real search. Its database is later handed to tput
    // through TERMINFO, so both sides read the same description.
    for (const std::string& path : terminfo_candidates(term, TerminfoSearchEnv{})) {
      if ((bytes = file_bytes(path))) {
        found = database_of(path);
        break;
      }
    }
    if (!bytes) continue;
    // Terminals that are not installed are passed over; the count lets the test report a skip at
    // the end instead of passing without having compared anything.
    ++compared;
    const std::optional<TerminfoEntry> entry = parse_terminfo(*bytes);
    ASSERT_TRUE(entry) << term;
    // The order fixes the indexes used on the printed results below: 0 to 7 are setaf, 8 is sgr0,
    // 9 is setab, 10 is cup, and the extra colours start at 11. A new list belongs at the end, or
    // those indexes must move with it.
    std::vector<std::string> lists = setaf_arguments(8);
    lists.push_back("sgr0");
    lists.push_back("setab 4");
    lists.push_back("cup 5 10");
    for (const std::int32_t n : more_colours) lists.push_back("setaf " + std::to_string(n));
    const std::vector<std::string> printed = tput_outputs(scratch, found, term, lists);
    const std::optional<EscapeColors> colors = terminfo_colors(*entry);
    // When the runner finds no usable colours, tput must agree by printing nothing for setaf 1.
    if (!colors) {
      EXPECT_EQ(printed[1], "") << term << " has colours after all";
      continue;
    }
    for (std::size_t n = 0; n < 8; ++n) EXPECT_EQ(colors->foreground[n], printed[n]) << term << " setaf " << n;
    EXPECT_EQ(colors->reset, printed[8]) << term << " sgr0";
    // Dereferencing is sound here because colours are only returned when setaf, setab and sgr0 are
    // all present. The cup string has no such guarantee and is tested first.
    EXPECT_EQ(expand(*entry->string_at(TERMINFO_SETAB), numbers({4})), printed[9]) << term << " setab 4";
    if (const auto cup = entry->string_at(CUP)) {
      EXPECT_EQ(expand(*cup, numbers({5, 10})), printed[10]) << term << " cup";
    }
    for (std::size_t i = 0; i < more_colours.size(); ++i) {
      EXPECT_EQ(expand(*entry->string_at(TERMINFO_SETAF), numbers({more_colours[i]})), printed[11 + i])
          << term << " setaf " << more_colours[i];
    }
  }
  if (compared == 0) GTEST_SKIP() << "no terminal descriptions in the usual directories";
}

// Entries compiled by the system's tic from capability strings that use every
// operator, then expanded by tput and by the runner for the same numbers.
TEST(TerminfoAgainstTput, CompiledEntriesExpandAlike) {
  if (TPUT.empty() || TIC.empty()) GTEST_SKIP() << "tput or tic is not installed";
  // Each pair is a terminal name and its setaf string, in tic's source notation, where \E is the
  // escape character. For 3, ssap-arith gives 3*3+2 = 11, 3/2 = 1, 3 mod 3 = 0 and 3-9 = -6, so
  // "11;1;0;-6".
  const std::vector<std::pair<std::string, std::string>> setafs = {
      {"ssap-arith", "%p1%{3}%*%{2}%+%d;%p1%{2}%/%d;%p1%{3}%m%d;%p1%{9}%-%d"},
      {"ssap-bits", "%p1%{5}%&%d/%p1%{8}%|%d/%p1%{3}%^%d/%p1%~%d/%p1%!%d"},
      {"ssap-cond", "%?%p1%{2}%<%tlow%e%p1%{5}%>%thigh%emid%;[%?%p1%{1}%=%tone%;]"},
      {"ssap-nest", "%?%p1%{8}%<%t%?%p1%{4}%<%tA%eB%;%e%?%p1%{12}%<%tC%eD%;%;"},
      {"ssap-vars", "%p1%Pa%ga%ga%+%Pz%gz%d,%p1%{1}%+%PB%gB%d"},
      {"ssap-chars", "%'A'%p1%+%c%p1%'0'%+%c"},
      {"ssap-logic", "%p1%{2}%>%p1%{6}%<%A%d%p1%{0}%=%p1%{7}%=%O%d"},
      {"ssap-format", "%p1%03d|%p1%:-4d|%p1%x|%p1%#x|%p1%X|%p1%o|%p1%#o|%p1%.3d|%p1%5d|%p1%:-5.3d|"},
      {"ssap-incr", "\\E[%i%p1%d;%p2%dH"},
  };
  ScratchDir scratch;
  std::string source;
  for (const auto& [name, setaf] : setafs) {
    // In tic's source format an entry opens with its names at the start of a line, and the
    // indented lines after it continue the same entry.
    source += name + "|entry for the runner's tests,\n\tsetaf=" + setaf + ",\n\tsetab=\\E[4%p1%dm,\n\tsgr0=\\E[m,\n";
  }
  platform::write_file(scratch.file("entries.src"), source);
  const std::string database = scratch.file("db");
  platform::create_dirs(database);
  const std::string command =
      "'" + std::string(TIC) + "' -o '" + database + "' '" + scratch.file("entries.src") + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  for (const auto& [name, setaf] : setafs) {
    // The scratch database is searched first, so the first two candidates are its letter and hex
    // layouts. Both are tried because tic's choice between them depends on the system.
    const std::vector<std::string> candidates = terminfo_candidates(name, TerminfoSearchEnv{database, {}, {}});
    std::optional<std::string> bytes = file_bytes(candidates[0]);
    if (!bytes) bytes = file_bytes(candidates[1]);
    ASSERT_TRUE(bytes) << name;
    const std::optional<TerminfoEntry> entry = parse_terminfo(*bytes);
    ASSERT_TRUE(entry) << name;
    // Numbers 0 to 15 reach every branch of the conditionals: ssap-nest changes its letter at 4, 8
    // and 12. ssap-incr also names a second parameter, which neither side is given.
    const std::vector<std::string> printed = tput_outputs(scratch, database, name, setaf_arguments(16));
    for (std::int32_t n = 0; n < 16; ++n) {
      EXPECT_EQ(expand(*entry->string_at(TERMINFO_SETAF), numbers({n})), printed[static_cast<std::size_t>(n)])
          << name << " " << n;
    }
  }
}

}  // namespace
}  // namespace ssap::testing
