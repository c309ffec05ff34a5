/*
 * Saves the variable's raw value on construction and writes it back on destruction, or removes the
 * variable if there was none.
 */
#include "tests/support/scoped_env.h"

#include "platform/environment.h"

namespace ssap::testing {

// saved_ reads name_, so name_ must stay declared first.
ScopedEnv::ScopedEnv(std::string name) : name_(std::move(name)), saved_(platform::env_get_raw(name_)) {}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    platform::env_set(name_, *saved_);
  } else {
    platform::env_remove(name_);
  }
}

void ScopedEnv::set(std::string_view value) const { platform::env_set(name_, value); }

void ScopedEnv::remove() const { platform::env_remove(name_); }

}  // namespace ssap::testing
