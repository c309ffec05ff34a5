// Process entry point: hands the arguments and the scenario registry to
// runner_main.
#include "program/entry_point.h"
#include "scenarios/scenarios.h"

int main(int argc, char** argv) { return ssap::run_entry_point(argc, argv, ssap::SCENARIO_REGISTRY); }
