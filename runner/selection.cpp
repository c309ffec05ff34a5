/*
 * Filters the registry into copied descriptors and derives a repeatable start order from a seed.
 * An entry must pass the name filters, skip patterns, expected-failure exclusion and ignored mode
 * to be copied. The shuffle hashes the names once, then mixes that hash into a running state that
 * begins at the seed, so the seed and the names in their given order together decide the
 * permutation.
 */
#include "runner/selection.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <utility>

#include "runner/abnormal_end.h"
#include "runner/siphash.h"

namespace ssap {

namespace {

bool matches(std::string_view pattern, std::string_view name, bool exact) {
  // Without `exact`, an empty pattern is found in every name.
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
    // An empty filter list lets every name through, whereas an empty skip list below drops none.
    if (!options.filters.empty() && !any_matches(options.filters, entry->name, options.exact_match)) continue;
    if (any_matches(options.skip_patterns, entry->name, options.exact_match)) continue;
    if (options.exclude_expected_failures && entry->expected_failure.mode != ExpectedFailure::Mode::None) continue;
    if (options.ignored_mode == IgnoredMode::Only && !entry->ignore) continue;
    ScenarioDescriptor copy = *entry;
    // Only the copy loses its mark; the registry's descriptor is left as it was.
    if (options.ignored_mode != IgnoredMode::Default) copy.ignore = false;
    selected.push_back(copy);
  }
  return selected;
}

std::optional<std::uint64_t> run_seed(const RunOptions& options, std::chrono::system_clock::time_point now) {
  if (options.shuffle_seed) return options.shuffle_seed;
  if (!options.shuffle) return std::nullopt;
  const auto since_epoch = std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
  if (since_epoch.count() < 0) fail("Failed to get system time");
  return static_cast<std::uint64_t>(since_epoch.count());
}

std::vector<std::size_t> shuffled_order(const std::vector<std::string_view>& names, std::uint64_t seed) {
  SipHasher13 names_hasher;
  names_hasher.write_u64(names.size());
  for (const std::string_view name : names) {
    // The writes around each name are hashed too, so changing one gives existing seeds another
    // order.
    names_hasher.write_u64(2);
    names_hasher.write(name);
    names_hasher.write_u8(0xff);
    names_hasher.write_u64(0);
  }
  const std::uint64_t names_hash = names_hasher.finish();

  std::vector<std::size_t> order(names.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::uint64_t state = seed;
  for (std::size_t i = 0; i < order.size(); ++i) {
    SipHasher13 step;
    step.write_u64(state);
    step.write_u64(names_hash);
    state = step.finish();
    // Picks from the positions not yet settled: with 5 entries, i = 2 and state 10, 10 % 3 = 1
    // gives j = 3.
    const std::size_t j = i + static_cast<std::size_t>(state % (order.size() - i));
    std::swap(order[i], order[j]);
  }
  return order;
}

}  // namespace ssap
