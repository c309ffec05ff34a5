// Process entry point: hands the arguments and the scenario registry to
// runner_main, and decides how the process ends. Whichever comes first, the
// run's end or an interruption, releases what the scenarios hold outside the
// process and ends it; the other leaves that to it.
#include <atomic>
#include <exception>
#include <stdexcept>
#include <string>

#include "fixtures/scenario_holdings.h"
#include "platform/interruption.h"
#include "program/entry_point.h"
#include "scenarios/registry.h"

namespace {

// Set by whichever way ends the process first.
std::atomic_flag g_ending;

// Set on the entry thread, and read there, when a run is about to start its
// scenarios: only they take hold of anything outside the process, so help,
// a listing and a command-line error have nothing to release, and are spared
// the cost of looking.
bool g_run_began = false;

// A run that stopped early has left its running scenarios behind, and a
// deletion may have failed; no hook process or sandbox home may outlive
// the process.
void release_holdings() noexcept { ssap::scenario_holdings().release_remaining(ssap::ABANDONED_HOME_GRACE); }

// An interruption is an early stop: the tool is ended, the scenarios delete
// their homes within the grace (and report what they saw), and then the
// interruption ends the process. One that arrives while the process ends
// normally changes nothing.
void on_interruption() noexcept {
  if (g_ending.test_and_set()) platform::sleep_until_the_process_ends();
  release_holdings();
}

// Interruptions are taken over only for a run: before it, the default end
// of the process leaves nothing behind.
void before_run() {
  g_run_began = true;
  try {
    platform::handle_interruptions(on_interruption);
  } catch (const std::exception& error) {
    throw std::runtime_error(std::string("cannot wait for interruptions on a thread of its own: ") + error.what());
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = ssap::run_entry_point(argc, argv, ssap::SCENARIO_REGISTRY, before_run);
  if (g_ending.test_and_set()) platform::sleep_until_the_process_ends();
  if (g_run_began) release_holdings();
  return status;
}
