// Expansion of parameterised terminfo strings such as setaf's
// "\E[3%p1%dm": the stack language of %p, %{n}, %?...%t...%e...%;,
// arithmetic, comparisons, variables and printf-like output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ssap {

// A number or a text, as the capability takes it.
struct TerminfoParameter {
  TerminfoParameter() = default;
  explicit TerminfoParameter(std::int32_t value) : number(value) {}
  explicit TerminfoParameter(std::string value) : text(std::move(value)), is_text(true) {}

  std::int32_t number = 0;
  std::string text;
  bool is_text = false;
};

// The bytes `capability` stands for with `parameters` (at most nine; the
// others are 0). Variables start at 0 for each expansion. Nothing when the
// string is malformed: an unknown or unfinished % sequence, or a field width
// or precision above 1024.
std::optional<std::string> expand_terminfo(std::string_view capability,
                                           std::span<const TerminfoParameter> parameters);

}  // namespace ssap
