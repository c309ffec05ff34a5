/*
 * Turns whatever a call throws into a BodyEnd or a message, so no exception from the body itself
 * travels further.
 */
#include "runner/guarded_call.h"

#include "runner/abnormal_end.h"
#include "runner/abnormal_end_report.h"

namespace ssap {

std::string failure_text(const std::exception_ptr& failure) {
  try {
    // Needs a non-null pointer; rethrowing is the way to get at the stored exception's type.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return std::string(NON_TEXT_FAILURE);
  }
}

BodyEnd run_guarded(const std::function<void()>& body, const SourceLocation& location) {
  try {
    body();
    return {};
  } catch (const AbnormalEnd& end) {
    // Comes first so that a message already written is not reported twice.
    return {BodyEnd::Kind::Failed, end.message()};
  } catch (const std::exception& error) {
    report_abnormal_end(error.what(), location);
    return {BodyEnd::Kind::Failed, error.what()};
  } catch (...) {
    report_abnormal_end(NON_TEXT_FAILURE, location);
    return {BodyEnd::Kind::FailedWithoutText, {}};
  }
}

}  // namespace ssap
