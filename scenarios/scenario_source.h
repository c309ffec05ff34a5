// Builds the descriptor of one of this executable's scenarios: all four are
// integration scenarios, positioned at their name where it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/system.h"
#include "runner/scenario.h"
#include "runner/source_location.h"

namespace ssap {

// A scenario's name together with where it is written. Initialised from the
// name's string literal in this form,
//   constexpr ScenarioSite SITE = "emits_auto_pick_on_clean_startup";
// it takes the literal's own file, line and column from the compiler (as an
// argument of a call, some compilers report the call's position instead).
// The path is relative to the project root, which the build maps away, and
// written with the platform's separator.
class ScenarioSite {
 public:
  consteval ScenarioSite(const char* name, SourceLocation here = SourceLocation::current())
      : name_(name), line_(here.line), column_(here.column + 1) {  // past the opening quote
    for (; here.file[path_size_] != '\0'; ++path_size_) {
      if (path_size_ == PATH_CAPACITY) throw "the source path is longer than ScenarioSite holds";
      const char c = here.file[path_size_];
      path_[path_size_] = c == '/' ? platform::path_separator() : c;
    }
  }

  constexpr std::string_view name() const noexcept { return name_; }
  constexpr std::string_view path() const noexcept { return {path_, path_size_}; }
  constexpr std::uint64_t line() const noexcept { return line_; }
  constexpr std::uint64_t column() const noexcept { return column_; }

 private:
  static constexpr std::size_t PATH_CAPACITY = 256;

  std::string_view name_;
  char path_[PATH_CAPACITY] = {};
  std::size_t path_size_ = 0;
  std::uint64_t line_;
  std::uint64_t column_;
};

// The descriptor views the site's texts, so the site is a constant that
// lives as long as the program.
template <const ScenarioSite& SITE>
constexpr ScenarioDescriptor integration_scenario(ScenarioEntryFn entry) {
  ScenarioDescriptor descriptor;
  descriptor.name = SITE.name();
  descriptor.source_path = SITE.path();
  descriptor.start_line = SITE.line();
  descriptor.start_col = SITE.column();
  descriptor.end_line = SITE.line();
  descriptor.end_col = SITE.column() + SITE.name().size();
  descriptor.kind = ScenarioKind::Integration;
  descriptor.entry = entry;
  return descriptor;
}

}  // namespace ssap
