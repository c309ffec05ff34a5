// Names of the environment variables that the command line reads.
#pragma once

#include <string_view>

namespace ssap {

inline constexpr std::string_view ALLOW_UNSTABLE_VARIABLE = "SCENARIO_ALLOW_UNSTABLE";
inline constexpr std::string_view NOCAPTURE_VARIABLE = "SCENARIO_NOCAPTURE";
inline constexpr std::string_view SHUFFLE_VARIABLE = "SCENARIO_SHUFFLE";
inline constexpr std::string_view SHUFFLE_SEED_VARIABLE = "SCENARIO_SHUFFLE_SEED";
// The three time variables hold a pair such as 500,2000. The help texts for report-time and
// ensure-time spell these names out as literals, so a renamed variable has to be changed there
// too.
inline constexpr std::string_view TIME_UNIT_VARIABLE = "SCENARIO_TIME_UNIT";
inline constexpr std::string_view TIME_INTEGRATION_VARIABLE = "SCENARIO_TIME_INTEGRATION";
inline constexpr std::string_view TIME_DOCTEST_VARIABLE = "SCENARIO_TIME_DOCTEST";

}  // namespace ssap
