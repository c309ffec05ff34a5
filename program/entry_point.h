// What the process entry point does, for any registry: obtain the arguments
// as UTF-8 (from the wide command line on Windows), set the standard streams
// to binary, run runner_main, and turn a fatal stop of the entry thread into
// its abnormal-end message and status 101.
#pragma once

#include "runner/scenario.h"

namespace ssap {

int run_entry_point(int argc, char** argv, Registry registry);

}  // namespace ssap
