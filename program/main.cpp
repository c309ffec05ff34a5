// Process entry point: hands the arguments and the scenario registry to
// runner_main.
#include "fixtures/scenario_holdings.h"
#include "program/entry_point.h"
#include "scenarios/registry.h"

int main(int argc, char** argv) {
  const int status = ssap::run_entry_point(argc, argv, ssap::SCENARIO_REGISTRY);
  // A run that stopped early has left its running scenarios behind, and a
  // deletion may have failed; no hook process or sandbox home may outlive
  // the process.
  ssap::scenario_holdings().release_remaining(ssap::ABANDONED_HOME_GRACE);
  return status;
}
