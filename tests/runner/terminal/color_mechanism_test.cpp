/*
 * Checks whether output gets colour and by what means. use_color weighs the user's choice against
 * capture, terminal and NO_COLOR, while choose_color_mechanism settles on escape sequences,
 * console attributes or no colours. The first tests pass their values in directly. The later ones
 * steer the choice through environment variables and through terminfo descriptions that a fixture
 * compiles into a scratch directory, so the variables and files must be in place before the choice
 * is made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>

#include "platform/console.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "runner/terminal/color_mechanism.h"
#include "tests/runner/terminal/compiled_entry.h"
#include "tests/support/scoped_env.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {
namespace {

// Always and Never decide alone: Always colours even with NO_COLOR set and without a terminal.
// Auto needs all three conditions, and each of its three refusals in the table breaks just one of
// them.
TEST(ColorDecision, AutoColoursOnlyCapturedOutputOnATerminalWithoutNoColor) {
  struct Case {
    ColorChoice choice;
    bool no_capture;
    bool terminal;
    bool no_color;
    bool colour;
  };
  const Case cases[] = {
      {ColorChoice::Always, true, false, false, true}, {ColorChoice::Always, false, true, true, true},
      {ColorChoice::Never, false, true, false, false}, {ColorChoice::Auto, false, true, false, true},
      {ColorChoice::Auto, true, true, false, false},   {ColorChoice::Auto, false, false, false, false},
      {ColorChoice::Auto, false, true, true, false},
  };
  for (const Case& c : cases) {
    // On failure the row's inputs are printed run together as digits, which is enough to find it
    // in the table.
    EXPECT_EQ(use_color(c.choice, c.no_capture, c.terminal, c.no_color), c.colour)
        << static_cast<int>(c.choice) << c.no_capture << c.terminal << c.no_color;
  }
}

TEST(ColorDecision, NoColorCountsWhenSetAndNotEmpty) {
  ScopedEnv no_color("NO_COLOR");
  no_color.remove();
  EXPECT_FALSE(no_color_requested());
  no_color.set("");
  EXPECT_FALSE(no_color_requested());
  // "0" counts as much as "1": the value is not interpreted, only checked for being empty.
  for (const char* value : {"1", "0"}) {
    no_color.set(value);
    EXPECT_TRUE(no_color_requested()) << value;
  }
}

TEST(ConsoleColors, AttributesKeepTheStartBackground) {
  // No attribute stands for a console whose start colours could not be read.
  const ConsoleColors unknown = ConsoleColors::from_attribute(std::nullopt);
  EXPECT_EQ(unknown.reset_attribute(), 0x07);  // white on black
  EXPECT_EQ(unknown.attribute(Color::Red), 0x04);
  EXPECT_EQ(unknown.attribute(Color::Green), 0x02);
  // A console attribute has blue in bit 0, green in bit 1 and red in bit 2, so yellow is 4 + 2 and
  // cyan is 2 + 1.
  EXPECT_EQ(unknown.attribute(Color::Yellow), 0x06);
  EXPECT_EQ(unknown.attribute(Color::Cyan), 0x03);

  // Bright yellow on blue, with a grid bit above the colours.
  const ConsoleColors blue = ConsoleColors::from_attribute(0x841E);
  // The start colours use ANSI numbers, where red is 1 and blue is 4, the reverse of the attribute
  // bits. The low digit 0xE is bright + red + green, hence 8 + 1 + 2 = 11; the next digit, 0x1, is
  // blue, hence 4.
  EXPECT_EQ(blue.start_foreground, 11);
  EXPECT_EQ(blue.start_background, 4);
  // The background digit 0x10 is kept and only the foreground is replaced, by red's 0x04.
  EXPECT_EQ(blue.attribute(Color::Red), 0x14);
  EXPECT_EQ(blue.attribute(Color::Cyan), 0x13);
  // Only the low byte comes back: the 0x8400 above it is not part of the reset attribute.
  EXPECT_EQ(blue.reset_attribute(), 0x1E);

  const ConsoleColors bright_background = ConsoleColors::from_attribute(0xC0);  // black on bright red
  // 0xC is bright + red, which becomes 8 + 1 = 9 in ANSI numbers and turns back into 0xC in the
  // attribute below.
  EXPECT_EQ(bright_background.start_background, 9);
  EXPECT_EQ(bright_background.attribute(Color::Green), 0xC2);
}

TEST(AnsiColors, EightColourSequences) {
  const EscapeColors colors = ansi_colors();
  // The foreground code is 30 plus the colour's ANSI number: red is 1, cyan is 6.
  EXPECT_EQ(colors.sequence(Color::Red), "\x1b[31m");
  EXPECT_EQ(colors.sequence(Color::Cyan), "\x1b[36m");
  EXPECT_EQ(colors.reset, "\x1b[0m");
}

TEST(MsysPty, PipeNamesOfMsysAndCygwinTerminals) {
  EXPECT_TRUE(platform::is_msys_pty_pipe_name(u"\\msys-1888ae32e00d56aa-pty0-to-master"));
  EXPECT_TRUE(platform::is_msys_pty_pipe_name(u"\\cygwin-e022582115c10879-pty12-from-master"));
  // The rejected names lack the direction, the id, the pty's number or the leading backslash, have
  // text after the end, or start with another prefix.
  for (const std::u16string_view other : {u"", u"\\msys-1888ae32e00d56aa-pty0", u"\\msys--pty0-to-master",
                                          u"\\msys-1888ae32e00d56aa-ptyX-to-master", u"msys-1888-pty0-to-master",
                                          u"\\cygwin-1888-pty0-to-master-extra", u"\\other-1888-pty0-to-master"}) {
    EXPECT_FALSE(platform::is_msys_pty_pipe_name(other));
  }
}

// The choice made at start, from a private terminfo directory and the
// variables that steer the search.
class ChooseColorMechanism : public ::testing::Test {
 protected:
  // Every variable the tests rely on is set or removed here, so the settings of the machine
  // running them cannot change the outcome.
  void SetUp() override {
    home_.set(scratch_.path());  // no ~/.terminfo there
    terminfo_.set(scratch_.file("terminfo"));
    terminfo_dirs_.remove();
    msyscon_.remove();
    term_.remove();
  }

  // Stores a description under the hex layout ("73/ssap-..."), followed by
  // zero bytes up to `file_size` when that is larger.
  void install(const std::string& name, std::map<std::size_t, std::string> strings, std::size_t file_size = 0) {
    // "73" is the hex code of "s", the first letter of the names installed here; a name starting
    // with another letter would need another directory.
    const std::string directory = platform::join_path(scratch_.file("terminfo"), "73");
    platform::create_dirs(directory);
    EntrySource source;
    source.names = name + "|terminal for tests";
    source.strings = std::move(strings);
    std::string bytes = compile_entry(source);
    if (bytes.size() < file_size) bytes.resize(file_size, '\0');
    platform::write_file(platform::join_path(directory, name), bytes);
  }

  // Declared first and so destroyed last: the directory outlives the ScopedEnv members that point
  // two variables into it.
  ScratchDir scratch_;
  ScopedEnv home_{"HOME"};
  ScopedEnv terminfo_{"TERMINFO"};
  ScopedEnv terminfo_dirs_{"TERMINFO_DIRS"};
  ScopedEnv msyscon_{"MSYSCON"};
  ScopedEnv term_{"TERM"};
};

// In a mintty terminal: the description's own sequences, no colour for a
// description without colours, ANSI sequences when there is no description.
TEST_F(ChooseColorMechanism, MinttyUsesTheDescriptionFoundElseAnsi) {
  install("ssap-colour", {{TERMINFO_SGR0, "</>"}, {TERMINFO_SETAF, "<%p1%d>"}, {TERMINFO_SETAB, "[%p1%d]"}});
  // Differs from "ssap-colour" only in having no TERMINFO_SETAB, which is enough for the
  // description to count as one without colours.
  install("ssap-mono", {{TERMINFO_SGR0, "</>"}, {TERMINFO_SETAF, "<%p1%d>"}});
  struct Sequences {
    std::string yellow;
    std::string reset;
  };
  // Yellow is colour number 3, so "<%p1%d>" expands to "<3>". The last terminal has no file
  // installed and gets the ANSI sequences.
  const struct {
    const char* term;
    std::optional<Sequences> sequences;  // nothing: no colour at all
  } cases[] = {
      {"ssap-colour", Sequences{"<3>", "</>"}},
      {"ssap-mono", std::nullopt},
      {"ssap-nowhere-to-be-found", Sequences{"\x1b[33m", "\x1b[0m"}},
  };
  msyscon_.set("mintty.exe");
  for (const auto& c : cases) {
    term_.set(c.term);
    const ColorMechanism mechanism = choose_color_mechanism();
    if (!c.sequences) {
      EXPECT_TRUE(std::holds_alternative<NoColors>(mechanism)) << c.term;
      // There are no sequences to compare here, and std::get below would throw on NoColors.
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<EscapeColors>(mechanism)) << c.term;
    EXPECT_EQ(std::get<EscapeColors>(mechanism).sequence(Color::Yellow), c.sequences->yellow) << c.term;
    EXPECT_EQ(std::get<EscapeColors>(mechanism).reset, c.sequences->reset) << c.term;
  }
}

// No compiled description is larger than 32 KiB: a larger file is not read
// whole, and counts as no description at all.
TEST_F(ChooseColorMechanism, AFileLargerThanAnyDescriptionIsNoDescription) {
  const std::map<std::size_t, std::string> colours{
      {TERMINFO_SGR0, "</>"}, {TERMINFO_SETAF, "<%p1%d>"}, {TERMINFO_SETAB, "[%p1%d]"}};
  // The two files sit on either side of the limit: 32768 bytes are still accepted, one more is
  // not.
  install("ssap-largest", colours, 32 * 1024);
  install("ssap-too-large", colours, 32 * 1024 + 1);
  msyscon_.set("mintty.exe");
  // The colour tells which source was used: "<3>" can only come from the installed description,
  // while the ANSI sequence shows that the file was passed over.
  const struct {
    const char* term;
    std::string yellow;
  } cases[] = {{"ssap-largest", "<3>"}, {"ssap-too-large", "\x1b[33m"}};
  for (const auto& c : cases) {
    term_.set(c.term);
    const ColorMechanism mechanism = choose_color_mechanism();
    ASSERT_TRUE(std::holds_alternative<EscapeColors>(mechanism)) << c.term;
    EXPECT_EQ(std::get<EscapeColors>(mechanism).sequence(Color::Yellow), c.yellow) << c.term;
  }
}

TEST_F(ChooseColorMechanism, OtherwiseTheConsoleWhereTheSystemHasOne) {
  // MSYSCON is set, but not to mintty, so its mere presence must not lead to escape sequences.
  msyscon_.set("cmd.exe");
  const ColorMechanism mechanism = choose_color_mechanism();
  // Both outcomes are right, depending on the platform, so the test asks the same question of the
  // platform before it judges the result.
  if (platform::console_uses_text_attributes()) {
    // The test's output is not a console, so the start colours are the
    // white on black fallback.
    ASSERT_TRUE(std::holds_alternative<ConsoleColors>(mechanism));
    EXPECT_EQ(std::get<ConsoleColors>(mechanism).reset_attribute(), 0x07);
  } else {
    EXPECT_TRUE(std::holds_alternative<NoColors>(mechanism));
  }
}

}  // namespace
}  // namespace ssap::testing
