// Clears the variables the command line reads for one test and puts their
// earlier values back afterwards, so a developer's own settings cannot leak
// into the expectations.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "runner/setting_variables.h"

namespace ssap::testing {

class ScopedEnvironment {
 public:
  ScopedEnvironment() {
    for (const std::string_view name :
         {ALLOW_UNSTABLE_VARIABLE, NOCAPTURE_VARIABLE, SHUFFLE_VARIABLE, SHUFFLE_SEED_VARIABLE,
          TIME_UNIT_VARIABLE, TIME_INTEGRATION_VARIABLE, TIME_DOCTEST_VARIABLE}) {
      saved_.emplace_back(std::string(name), platform::env_get(name));
      platform::env_remove(name);
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        platform::env_set(name, *value);
      } else {
        platform::env_remove(name);
      }
    }
  }

  void set(std::string_view name, std::string_view value) { platform::env_set(name, value); }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace ssap::testing
