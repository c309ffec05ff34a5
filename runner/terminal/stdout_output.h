// The report's channel to standard output, coloured through the mechanism
// chosen at start (see color_mechanism.h).
#pragma once

#include <string_view>

#include "runner/reports/output.h"
#include "runner/terminal/color_mechanism.h"

namespace ssap {

class StdoutOutput final : public Output {
 public:
  explicit StdoutOutput(ColorMechanism colors) : colors_(std::move(colors)) {}

  // Failures, a closed pipe included, are OutputError.
  void write(std::string_view bytes) override;
  // Every write goes straight to the system, so nothing is ever held back.
  void flush() override {}
  // Escape sequences are written like text (and fail like it); a refused
  // console attribute is ignored.
  void set_color(Color color) override;
  void reset_color() override;

 private:
  ColorMechanism colors_;
};

}  // namespace ssap
