/*
 * Derives a scenario's JUnit class and test name from its kind by cutting up its name. The pieces
 * are views, not copies, so they must not outlive the characters of that name.
 */
#include "runner/reports/junit_names.h"

#include <cstddef>

namespace ssap {

namespace {

std::string_view trim(std::string_view text) {
  constexpr std::string_view WHITESPACE = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(WHITESPACE);
  // Blank text has to stop here, since substr would throw with npos as its start.
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(WHITESPACE) - first + 1);
}

}  // namespace

JunitNames junit_names(const ScenarioDescriptor& descriptor) {
  const std::string_view name = descriptor.name;
  switch (descriptor.kind) {
    case ScenarioKind::Integration:
      return {"integration", name};
    case ScenarioKind::Unit: {
      // Searches from the end: "a::b::c" gives class "a::b" and test "c".
      const std::size_t cut = name.rfind("::");
      if (cut == std::string_view::npos) return {TOP_LEVEL_CLASS_NAME, name};
      return {name.substr(0, cut), name.substr(cut + 2)};
    }
    case ScenarioKind::DocExample: {
      // Searches from the start, so a later " - " stays in the test name: "a - b - c" gives "a"
      // and "b - c".
      const std::size_t cut = name.find(" - ");
      if (cut == std::string_view::npos) return {TOP_LEVEL_CLASS_NAME, trim(name)};
      return {trim(name.substr(0, cut)), trim(name.substr(cut + 3))};
    }
    case ScenarioKind::Unspecified:
      break;
  }
  return {"unknown", name};
}

}  // namespace ssap
