// Names of the environment variables that the runner frame reads.
#pragma once

#include <string_view>

namespace ssap {

// The command line's settings.
inline constexpr std::string_view ALLOW_UNSTABLE_VARIABLE = "SCENARIO_ALLOW_UNSTABLE";
inline constexpr std::string_view NOCAPTURE_VARIABLE = "SCENARIO_NOCAPTURE";
inline constexpr std::string_view SHUFFLE_VARIABLE = "SCENARIO_SHUFFLE";
inline constexpr std::string_view SHUFFLE_SEED_VARIABLE = "SCENARIO_SHUFFLE_SEED";
inline constexpr std::string_view TIME_UNIT_VARIABLE = "SCENARIO_TIME_UNIT";
inline constexpr std::string_view TIME_INTEGRATION_VARIABLE = "SCENARIO_TIME_INTEGRATION";
inline constexpr std::string_view TIME_DOCTEST_VARIABLE = "SCENARIO_TIME_DOCTEST";

// The run loop's worker count and worker stack size.
inline constexpr std::string_view THREADS_VARIABLE = "SCENARIO_THREADS";
inline constexpr std::string_view MIN_STACK_VARIABLE = "SCENARIO_MIN_STACK";

// Stack traces in abnormal-end messages.
inline constexpr std::string_view BACKTRACE_VARIABLE = "SCENARIO_BACKTRACE";

// The terminal: its name, where its description is looked for, and the
// terminal program that the MSYS2 console launcher names.
inline constexpr std::string_view TERM_VARIABLE = "TERM";
inline constexpr std::string_view TERMINFO_VARIABLE = "TERMINFO";
inline constexpr std::string_view TERMINFO_DIRS_VARIABLE = "TERMINFO_DIRS";
inline constexpr std::string_view HOME_VARIABLE = "HOME";
inline constexpr std::string_view MSYSCON_VARIABLE = "MSYSCON";

// Set and not empty: the user wants no colour unless asked for by name.
inline constexpr std::string_view NO_COLOR_VARIABLE = "NO_COLOR";

}  // namespace ssap
