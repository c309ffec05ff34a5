// How colour reaches the terminal: escape sequences in the stream (from the
// terminal's terminfo description, or plain ANSI for mintty), the Windows
// console's text attributes, or not at all. Chosen once at start.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "runner/reports/output.h"
#include "runner/run_options.h"
#include "runner/terminal/terminfo.h"

namespace ssap {

// Colour as bytes in the output stream.
struct EscapeColors {
  std::array<std::string, 8> foreground;  // by colour number
  std::string reset;

  const std::string& sequence(Color color) const { return foreground[static_cast<std::size_t>(color)]; }
};

// Colour through the console's text attributes. Colour numbers 0 to 15; the
// colours in force at start come back on reset.
struct ConsoleColors {
  int start_foreground = 7;
  int start_background = 0;

  // The start colours from the attribute read at start; white on black when
  // it could not be read.
  static ConsoleColors from_attribute(std::optional<std::uint16_t> attribute);
  // `color` on the start background.
  std::uint16_t attribute(Color color) const;
  std::uint16_t reset_attribute() const;
};

struct NoColors {};

using ColorMechanism = std::variant<NoColors, EscapeColors, ConsoleColors>;

// The terminal's own sequences: setaf for each colour, sgr0 to reset.
// Nothing when the description lacks setaf or setab, or sgr0 to undo them.
std::optional<EscapeColors> terminfo_colors(const TerminfoEntry& entry);

// An 8-colour ANSI terminal.
EscapeColors ansi_colors();

// Reads the environment and the terminal description once: TERM's terminfo
// description when one is found, else ANSI when MSYSCON is "mintty.exe",
// else the console's text attributes where the system has them, else none.
ColorMechanism choose_color_mechanism();

// Whether the report of a run is coloured: always, never, or (auto) when
// output is not left uncaptured, standard output is a terminal and colour
// was not turned off through the environment (`no_color_requested`).
bool use_color(ColorChoice choice, bool no_capture, bool stdout_is_terminal, bool no_color_requested);

// Whether NO_COLOR is set and not empty.
bool no_color_requested();

}  // namespace ssap
