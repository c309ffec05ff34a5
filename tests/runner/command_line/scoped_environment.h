// Clears every variable the command line reads for one test and puts each
// back exactly as it was afterwards, so a developer's own settings cannot
// leak into the expectations.
#pragma once

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "tests/support/scoped_env.h"

namespace ssap::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const std::string_view name : NAMES) variables_.emplace_back(std::string(name)).remove();
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // `name` must be one of the command line's variables.
  void set(std::string_view name, std::string_view value) const { variable(name).set(value); }
  void set_not_text(std::string_view name) const { variable(name).set_not_text(); }

 private:
  const ScopedEnv& variable(std::string_view name) const {
    for (std::size_t i = 0; i < NAMES.size(); ++i) {
      if (NAMES[i] == name) return variables_[i];
    }
    throw std::invalid_argument("not a command-line variable: " + std::string(name));
  }

  // Spelled out here rather than taken from the product, so that a wrong name
  // there fails the tests.
  static constexpr std::array<std::string_view, 7> NAMES{
      "SCENARIO_ALLOW_UNSTABLE", "SCENARIO_NOCAPTURE",        "SCENARIO_SHUFFLE",     "SCENARIO_SHUFFLE_SEED",
      "SCENARIO_TIME_UNIT",      "SCENARIO_TIME_INTEGRATION", "SCENARIO_TIME_DOCTEST"};
  // Built in place, in the order of NAMES: a guard cannot be moved.
  std::deque<ScopedEnv> variables_;
};

}  // namespace ssap::testing
