// Writes the pieces of a console report. Each piece goes out and is flushed
// at once, so a line (or a terse mark) shows the moment it is made; a
// coloured piece is wrapped in the colour switch when colour is on.
#pragma once

#include <string_view>

#include "runner/reports/output.h"

namespace ssap {

class ConsoleWriter {
 public:
  ConsoleWriter(Output& output, bool use_color) : output_(output), use_color_(use_color) {}

  void plain(std::string_view text);
  void colored(std::string_view text, Color color);

 private:
  Output& output_;
  bool use_color_;
};

}  // namespace ssap
