// Running a piece of scenario code so that every way it can end abnormally
// is caught and has its abnormal-end message written.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "runner/source_location.h"

namespace ssap {

// The message of an abnormal end whose failure value is not a text.
inline constexpr std::string_view NON_TEXT_FAILURE = "the failure value is not a text";

// The message of a failure kept for later (on another thread, say):
// what() of an exception, NON_TEXT_FAILURE for anything else.
std::string failure_text(const std::exception_ptr& failure);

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
