// Test support: change one environment variable of the test process for a
// scope and put it back exactly as it was, whatever it held.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ssap::testing {

// A value that is not valid text on either platform: the three-byte form of
// the unpaired surrogate U+D800. It is ill-formed UTF-8 on POSIX, and the
// Windows environment stores it as that lone surrogate.
inline constexpr std::string_view NOT_TEXT = "\xED\xA0\x80";

class ScopedEnv {
 public:
  explicit ScopedEnv(std::string name);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

  void set(std::string_view value) const;
  void set_not_text() const { set(NOT_TEXT); }
  void remove() const;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace ssap::testing
