/*
 * Writes report pieces to an Output, flushing after each and switching colour around a piece only
 * when colour is on.
 */
#include "runner/reports/console_writer.h"

namespace ssap {

void ConsoleWriter::plain(std::string_view text) {
  output_.write(text);
  output_.flush();
}

void ConsoleWriter::colored(std::string_view text, Color color) {
  if (!use_color_) {
    plain(text);
    return;
  }
  output_.set_color(color);
  output_.write(text);
  output_.reset_color();
  output_.flush();
}

}  // namespace ssap
