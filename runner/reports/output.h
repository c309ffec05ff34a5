// Where reporters write: standard output (or a test's buffer) with an
// optional colour mechanism. Every failure to write is an OutputError.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace ssap {

class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Terminal colour numbers.
enum class Color : int { Red = 1, Green = 2, Yellow = 3, Cyan = 6 };

class Output {
 public:
  virtual ~Output() = default;
  // Writes `bytes` with a single write where the channel allows it.
  virtual void write(std::string_view bytes) = 0;
  virtual void flush() = 0;
  // Switch the foreground colour and back; no-ops on a channel without colour.
  virtual void set_color(Color color) = 0;
  virtual void reset_color() = 0;
};

}  // namespace ssap
