// The class name and test name under which a scenario appears in the JUnit
// document; they follow from the scenario's kind.
#pragma once

#include <string_view>

#include "runner/scenario.h"

namespace ssap {

// Class name of a unit scenario whose name has no "::" path.
inline constexpr std::string_view TOP_LEVEL_CLASS_NAME = "top_level";

struct JunitNames {
  std::string_view class_name;
  std::string_view test_name;
};

// Integration: "integration" and the name. Unit: the name split at its last
// "::". DocExample: the name split at its first " - ", both pieces trimmed
// (no separator: the top-level class and the trimmed name). Unspecified:
// "unknown" and the name.
JunitNames junit_names(const ScenarioDescriptor& descriptor);

}  // namespace ssap
