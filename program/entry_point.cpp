#include "program/entry_point.h"

#include "platform/arguments.h"
#include "platform/process_start.h"
#include "program/runner_main.h"
#include "runner/abnormal_end_report.h"
#include "runner/guarded_call.h"
#include "runner/outcome.h"
#include "runner/thread_name.h"

namespace ssap {

int run_entry_point(int argc, char** argv, Registry registry) {
  platform::prepare_process();
  set_thread_name("main");
  // Read now, while no worker can be changing the environment.
  backtrace_enabled();

  // A fatal stop ends the entry thread abnormally; its message has gone to
  // standard error by then.
  int status = FAILURE_EXIT_STATUS;
  const BodyEnd end = run_guarded(
      [&] { status = runner_main(platform::process_arguments(argc, argv), registry); }, SourceLocation::current());
  return end.is_abnormal() ? FAILURE_EXIT_STATUS : status;
}

}  // namespace ssap
