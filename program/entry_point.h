// What the process entry point does, for any registry: settle the state the
// parent started the process in (closed standard streams, ignored signals,
// binary streams on Windows), obtain the arguments as UTF-8 (from the wide
// command line on Windows), run runner_main, and turn a fatal stop of the
// entry thread into its abnormal-end message and status 101. `before_run`,
// when given, is runner_main's: it runs before the scenarios do and before
// any thread is started, for what must hold while they run.
#pragma once

#include "runner/scenario.h"

namespace ssap {

int run_entry_point(int argc, char** argv, Registry registry, void (*before_run)() = nullptr);

}  // namespace ssap
