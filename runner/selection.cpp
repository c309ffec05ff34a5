#include "runner/selection.h"

#include <algorithm>
#include <string_view>

namespace ssap {

namespace {

bool matches(std::string_view pattern, std::string_view name, bool exact) {
  return exact ? pattern == name : name.find(pattern) != std::string_view::npos;
}

bool any_matches(const std::vector<std::string>& patterns, std::string_view name, bool exact) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [&](const std::string& pattern) { return matches(pattern, name, exact); });
}

}  // namespace

std::vector<ScenarioDescriptor> select_scenarios(const RunOptions& options, Registry registry) {
  std::vector<ScenarioDescriptor> selected;
  selected.reserve(registry.size());
  for (const ScenarioDescriptor* entry : registry) {
    if (!options.filters.empty() && !any_matches(options.filters, entry->name, options.exact_match)) continue;
    if (any_matches(options.skip_patterns, entry->name, options.exact_match)) continue;
    if (options.exclude_expected_failures && entry->expected_failure.mode != ExpectedFailure::Mode::None) continue;
    if (options.ignored_mode == IgnoredMode::Only && !entry->ignore) continue;
    ScenarioDescriptor copy = *entry;
    if (options.ignored_mode != IgnoredMode::Default) copy.ignore = false;
    selected.push_back(copy);
  }
  return selected;
}

}  // namespace ssap
