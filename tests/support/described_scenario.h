// Scenario descriptors for tests, positioned as the registration records
// them: the span of the name on one line of a source file.
#pragma once

#include <cstdint>
#include <string_view>

#include "runner/scenario.h"

namespace ssap::testing {

constexpr ScenarioDescriptor described_scenario(std::string_view name, std::string_view source_path,
                                                std::uint64_t line, std::uint64_t col, ScenarioKind kind,
                                                ScenarioEntryFn entry = nullptr) {
  ScenarioDescriptor descriptor;
  descriptor.name = name;
  descriptor.source_path = source_path;
  descriptor.start_line = line;
  descriptor.start_col = col;
  descriptor.end_line = line;
  descriptor.end_col = col + name.size();
  descriptor.kind = kind;
  descriptor.entry = entry;
  return descriptor;
}

}  // namespace ssap::testing
