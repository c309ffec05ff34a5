// Builds the descriptor of one of this executable's scenarios: all four are
// integration scenarios, positioned at their name in the file defining them.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/system.h"
#include "runner/scenario.h"

namespace ssap {

// `posix_path` is relative to the project root; the descriptor carries it
// with the platform's separator.
constexpr ScenarioDescriptor scenario_descriptor(std::string_view name, std::string_view posix_path,
                                                 std::string_view native_path, std::uint64_t line,
                                                 std::uint64_t column, ScenarioEntryFn entry) {
  ScenarioDescriptor descriptor;
  descriptor.name = name;
  descriptor.source_path = platform::path_separator() == '/' ? posix_path : native_path;
  descriptor.start_line = line;
  descriptor.start_col = column;
  descriptor.end_line = line;
  descriptor.end_col = column + name.size();
  descriptor.kind = ScenarioKind::Integration;
  descriptor.entry = entry;
  return descriptor;
}

}  // namespace ssap
