// What the process entry point does, for any registry: settle the state the
// parent started the process in (closed standard streams, ignored signals,
// binary streams on Windows), obtain the arguments as UTF-8 (from the wide
// command line on Windows), run runner_main, and turn a fatal stop of the
// entry thread into its abnormal-end message and status 101. `set_up`, when
// given, runs once the starting state is settled and before any thread is
// started, for what must hold for the whole process; its failure is a fatal
// stop like any other.
#pragma once

#include "runner/scenario.h"

namespace ssap {

int run_entry_point(int argc, char** argv, Registry registry, void (*set_up)() = nullptr);

}  // namespace ssap
