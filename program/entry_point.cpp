#include "program/entry_point.h"

#include <exception>

#include "platform/arguments.h"
#include "platform/process_start.h"
#include "platform/thread.h"
#include "program/runner_main.h"
#include "runner/abnormal_end.h"

namespace ssap {

int run_entry_point(int argc, char** argv, Registry registry, void (*before_run)()) {
  platform::name_this_thread("main");
  // A failure before the guard below is up (out of memory while reading the
  // environment, say) is a fatal stop all the same: its message, and 101.
  try {
    platform::prepare_process();

    // A fatal stop ends the entry thread abnormally; its message has gone to
    // standard error by then.
    int status = FAILURE_EXIT_STATUS;
    const BodyEnd end = run_guarded(
        [&] { status = runner_main(platform::process_arguments(argc, argv), registry, before_run); },
        SourceLocation::current());
    return end.is_abnormal() ? FAILURE_EXIT_STATUS : status;
  } catch (const std::exception& error) {
    report_abnormal_end(error.what(), SourceLocation::current());
  } catch (...) {
    report_abnormal_end(NON_TEXT_FAILURE, SourceLocation::current());
  }
  return FAILURE_EXIT_STATUS;
}

}  // namespace ssap
