/*
 * Decides whether and how the report is coloured. The first readable terminfo description settles
 * the mechanism; without one, the mintty variable and then the console's attribute support are
 * tried. Console attributes number red and blue the other way round from terminals, so colours are
 * translated on the way in and out, and the start attribute is kept as colour numbers for
 * resetting.
 */
#include "runner/terminal/color_mechanism.h"

#include <span>
#include <string_view>

#include "platform/console.h"
#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "runner/environment_variables.h"
#include "runner/terminal/terminfo_expand.h"
#include "runner/terminal/terminfo_search.h"

namespace ssap {

namespace {

// Console attribute bits of colour numbers 0 to 7 (blue is the lowest bit
// there, red in terminal numbering); the table is its own inverse.
constexpr std::array<std::uint16_t, 8> CONSOLE_BITS = {0x0, 0x4, 0x2, 0x6, 0x1, 0x5, 0x3, 0x7};

// Bit 3 means bright in both numberings and passes unchanged; colour 9 (bright red) becomes 0x4 |
// 0x8 = 0xC.
std::uint16_t console_bits(int color) {
  const auto bright = static_cast<std::uint16_t>(color & 0x8);
  return static_cast<std::uint16_t>(CONSOLE_BITS[static_cast<std::size_t>(color & 0x7)] | bright);
}

// The inverse of console_bits, using the same table; bits above the low four are ignored.
int color_of_bits(unsigned bits) { return CONSOLE_BITS[bits & 0x7] | static_cast<int>(bits & 0x8); }

TerminfoSearchEnv search_env() {
  TerminfoSearchEnv env;
  env.terminfo = platform::env_get(TERMINFO_VARIABLE);
  env.home = platform::env_get(HOME_VARIABLE);
  env.terminfo_dirs = platform::env_get(TERMINFO_DIRS_VARIABLE);
  // Directory lists are separated as PATH is on this system.
  env.list_separator = platform::path_separator() == '/' ? ':' : ';';
  return env;
}

// TERM's description as the usual lookup finds it: the first candidate file
// that holds a readable description.
std::optional<TerminfoEntry> find_terminal_description() {
  const std::optional<std::string> term = platform::env_get(TERM_VARIABLE);
  if (!term) return std::nullopt;
  for (const std::string& path : terminfo_candidates(*term, search_env())) {
    const std::optional<std::string> bytes = platform::read_file(path, TERMINFO_MAX_BYTES);
    // An unreadable file, like one that fails to parse below, only moves the search to the next
    // candidate.
    if (!bytes) continue;
    if (std::optional<TerminfoEntry> entry = parse_terminfo(*bytes)) return entry;
  }
  return std::nullopt;
}

}  // namespace

ConsoleColors ConsoleColors::from_attribute(std::optional<std::uint16_t> attribute) {
  if (!attribute) return {};
  // The low four bits are the foreground, the next four the background: 0x1E gives foreground 11
  // (bits 6 map to 3, plus 8) and background 4.
  return {color_of_bits(*attribute & 0xFu), color_of_bits((*attribute >> 4) & 0xFu)};
}

std::uint16_t ConsoleColors::attribute(Color color) const {
  // The background is repeated because an attribute sets both halves at once.
  return static_cast<std::uint16_t>(console_bits(static_cast<int>(color)) | (console_bits(start_background) << 4));
}

std::uint16_t ConsoleColors::reset_attribute() const {
  return static_cast<std::uint16_t>(console_bits(start_foreground) | (console_bits(start_background) << 4));
}

std::optional<EscapeColors> terminfo_colors(const TerminfoEntry& entry) {
  const std::optional<std::string_view> setaf = entry.string_at(TERMINFO_SETAF);
  const std::optional<std::string_view> sgr0 = entry.string_at(TERMINFO_SGR0);
  // setab is only required to be present; no background sequence is expanded from it.
  if (!setaf || !entry.string_at(TERMINFO_SETAB) || !sgr0) return std::nullopt;
  EscapeColors colors;
  for (std::size_t number = 0; number < colors.foreground.size(); ++number) {
    // setaf takes the colour number as its single parameter, so each of the eight sequences is
    // expanded once here and merely looked up later.
    const TerminfoParameter parameter(static_cast<std::int32_t>(number));
    std::optional<std::string> sequence = expand_terminfo(*setaf, std::span(&parameter, 1));
    // One colour that cannot be expanded rejects the whole set, so a returned EscapeColors has all
    // its sequences filled in.
    if (!sequence) return std::nullopt;
    colors.foreground[number] = std::move(*sequence);
  }
  std::optional<std::string> reset = expand_terminfo(*sgr0, {});
  if (!reset) return std::nullopt;
  colors.reset = std::move(*reset);
  return colors;
}

EscapeColors ansi_colors() {
  EscapeColors colors;
  for (std::size_t number = 0; number < colors.foreground.size(); ++number) {
    colors.foreground[number] = "\x1b[3" + std::to_string(number) + "m";
  }
  colors.reset = "\x1b[0m";
  return colors;
}

ColorMechanism choose_color_mechanism() {
  if (const std::optional<TerminfoEntry> entry = find_terminal_description()) {
    if (std::optional<EscapeColors> colors = terminfo_colors(*entry)) return std::move(*colors);
    // A description that was found but lacks usable colour strings means no colour; the ANSI and
    // console fallbacks are not tried.
    return NoColors{};
  }
  // An unset variable compares unequal to the text, so it needs no separate test.
  if (platform::env_get(MSYSCON_VARIABLE) == "mintty.exe") return ansi_colors();
  if (platform::console_uses_text_attributes()) {
    return ConsoleColors::from_attribute(platform::stdout_text_attribute());
  }
  return NoColors{};
}

bool use_color(ColorChoice choice, bool no_capture, bool stdout_is_terminal, bool no_color_requested) {
  switch (choice) {
    case ColorChoice::Always: return true;
    case ColorChoice::Never: return false;
    case ColorChoice::Auto: break;
  }
  // Only Auto gets here; the three conditions have no effect on an explicit Always or Never.
  return !no_capture && stdout_is_terminal && !no_color_requested;
}

bool no_color_requested() {
  const std::optional<std::string> value = platform::env_get(NO_COLOR_VARIABLE);
  return value && !value->empty();
}

}  // namespace ssap
