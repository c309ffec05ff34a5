/*
 * Lists one change without a value, meaning removal, for each variable named here. A new setting
 * that steers the runner has to join the list, or tests would pick up the user's value.
 */
#include "tests/support/runner_settings.h"

#include <optional>
#include <string>
#include <string_view>

#include "runner/environment_variables.h"

namespace ssap::testing {

std::vector<platform::EnvChange> runner_settings_cleared() {
  std::vector<platform::EnvChange> changes;
  for (const std::string_view name :
       {THREADS_VARIABLE, MIN_STACK_VARIABLE, NOCAPTURE_VARIABLE, BACKTRACE_VARIABLE, ALLOW_UNSTABLE_VARIABLE,
        SHUFFLE_VARIABLE, SHUFFLE_SEED_VARIABLE, TIME_UNIT_VARIABLE, TIME_INTEGRATION_VARIABLE, TIME_DOCTEST_VARIABLE,
        NO_COLOR_VARIABLE}) {
    changes.push_back({std::string(name), std::nullopt});
  }
  return changes;
}

}  // namespace ssap::testing
