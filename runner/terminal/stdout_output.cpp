/*
 * Sends report bytes to standard output and switches colour through the mechanism it holds. Escape
 * sequences go through write and so keep their place in the text, while console attributes are set
 * by a platform call; NoColors matches neither branch and does nothing.
 */
#include "runner/terminal/stdout_output.h"

#include "platform/console.h"
#include "platform/os_error.h"
#include "platform/stdio.h"

namespace ssap {

void StdoutOutput::write(std::string_view bytes) {
  try {
    platform::write_stdout(bytes);
  } catch (const platform::OsError& error) {
    // Callers then need to handle only OutputError.
    throw OutputError(error.what());
  }
}

void StdoutOutput::set_color(Color color) {
  if (const auto* escapes = std::get_if<EscapeColors>(&colors_)) {
    write(escapes->sequence(color));
  } else if (const auto* console = std::get_if<ConsoleColors>(&colors_)) {
    platform::set_stdout_text_attribute(console->attribute(color));
  }
}

void StdoutOutput::reset_color() {
  if (const auto* escapes = std::get_if<EscapeColors>(&colors_)) {
    write(escapes->reset);
  } else if (const auto* console = std::get_if<ConsoleColors>(&colors_)) {
    platform::set_stdout_text_attribute(console->reset_attribute());
  }
}

}  // namespace ssap
