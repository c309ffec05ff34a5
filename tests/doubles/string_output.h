// An output channel for tests that keeps the report in memory: as one text,
// and write by write, with the flushes and colour switches counted. Given
// escape colours, the colour switches land in the text as those bytes, so a
// golden text shows exactly where colour starts and ends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/reports/output.h"
#include "runner/terminal/color_mechanism.h"

namespace ssap::testing {

class StringOutput final : public Output {
 public:
  StringOutput() = default;
  explicit StringOutput(EscapeColors colors) : colors_(std::move(colors)) {}

  void write(std::string_view bytes) override {
    text_ += bytes;
    writes_.emplace_back(bytes);
  }
  void flush() override {
    flushed_ = text_.size();
    ++flushes_;
  }
  void set_color(Color color) override {
    ++color_switches_;
    if (colors_) text_ += colors_->sequence(color);
  }
  void reset_color() override {
    ++color_switches_;
    if (colors_) text_ += colors_->reset;
  }

  const std::string& text() const { return text_; }
  // Each write as it came.
  const std::vector<std::string>& writes() const { return writes_; }
  int flushes() const { return flushes_; }
  int color_switches() const { return color_switches_; }
  // Bytes written since the last flush.
  std::size_t unflushed() const { return text_.size() - flushed_; }

 private:
  std::optional<EscapeColors> colors_;
  std::string text_;
  std::vector<std::string> writes_;
  std::size_t flushed_ = 0;
  int flushes_ = 0;
  int color_switches_ = 0;
};

}  // namespace ssap::testing
