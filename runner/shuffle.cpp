/*
 * Derives a run's seed and turns it into a start order. An explicit seed wins even when `shuffle`
 * is off; otherwise the clock supplies one. Each step of the shuffle hashes the previous state
 * with the hash of all names, so no platform random generator is involved.
 */
#include "runner/shuffle.h"

#include <numeric>
#include <utility>

#include "runner/abnormal_end.h"
#include "runner/siphash.h"

namespace ssap {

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
    // i < size keeps the divisor above 0; at the last index it is 1, so that entry swaps with
    // itself.
    const std::size_t j = i + static_cast<std::size_t>(state % (order.size() - i));
    std::swap(order[i], order[j]);
  }
  return order;
}

}  // namespace ssap
