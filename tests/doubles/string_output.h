// An output channel for tests that keeps the report as one text. Given
// escape colours, the colour switches land in the text as those bytes, so a
// golden text shows exactly where colour starts and ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "runner/reports/output.h"
#include "runner/terminal/color_mechanism.h"

namespace ssap::testing {

class StringOutput final : public Output {
 public:
  StringOutput() = default;
  explicit StringOutput(EscapeColors colors) : colors_(std::move(colors)) {}

  void write(std::string_view bytes) override { text_ += bytes; }
  void flush() override { flushed_ = text_.size(); }
  void set_color(Color color) override {
    if (colors_) text_ += colors_->sequence(color);
  }
  void reset_color() override {
    if (colors_) text_ += colors_->reset;
  }

  const std::string& text() const { return text_; }
  // Bytes written since the last flush.
  std::size_t unflushed() const { return text_.size() - flushed_; }

 private:
  std::optional<EscapeColors> colors_;
  std::string text_;
  std::size_t flushed_ = 0;
};

}  // namespace ssap::testing
