// Running a piece of scenario code so that every way it can end abnormally
// is caught and has its abnormal-end message written.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runner/source_location.h"

namespace ssap {

// The message of an abnormal end whose failure value is not a text.
inline constexpr std::string_view NON_TEXT_FAILURE = "the failure value is not a text";

struct BodyEnd {
  enum class Kind { Returned, Failed, FailedWithoutText };
  Kind kind = Kind::Returned;
  std::string message;  // for Failed

  bool is_abnormal() const noexcept { return kind != Kind::Returned; }
};

// Runs `body`. An AbnormalEnd has written its message already (fail() does
// that where it happens); any other exception gets one here, placed at
// `location` since it carries no place of its own.
BodyEnd run_guarded(const std::function<void()>& body, const SourceLocation& location);

}  // namespace ssap
