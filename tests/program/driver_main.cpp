// A runner over a small registry of its own, for the tests that look at the
// whole process: exit statuses, what reaches standard output and standard
// error, fatal stops, a closed standard output and the non-recoverable path.
#include <iostream>
#include <limits>
#include <string>

#include "program/entry_point.h"
#include "runner/abnormal_end.h"
#include "runner/capture.h"
#include "runner/scenario.h"
#include "tests/support/described_scenario.h"

namespace {

std::optional<std::string> passes() {
  ssap::print_stdout("passes wrote this\n");
  return std::nullopt;
}

std::optional<std::string> fails() { ssap::fail("fails on purpose"); }

std::optional<std::string> fails_too() { ssap::fail("fails as well"); }

// Runs until its standard input ends, so that a test can act while the run
// is under way.
std::optional<std::string> waits_for_stdin() {
  std::cin.ignore(std::numeric_limits<std::streamsize>::max());
  return std::nullopt;
}

std::optional<std::string> cannot_recover() {
  ssap::print_stdout("captured before the end\n");
  ssap::fail_non_recoverable("clean-up failed for good");
}

constexpr ssap::ScenarioDescriptor describe(std::string_view name, ssap::ScenarioEntryFn entry) {
  return ssap::testing::described_scenario(name, "tests/program/driver_main.cpp", 1, 1, ssap::ScenarioKind::Integration,
                                           entry);
}

constexpr ssap::ScenarioDescriptor CANNOT_RECOVER = describe("cannot_recover", cannot_recover);
constexpr ssap::ScenarioDescriptor FAILS = describe("fails", fails);
constexpr ssap::ScenarioDescriptor FAILS_TOO = describe("fails_too", fails_too);
constexpr ssap::ScenarioDescriptor PASSES = describe("passes", passes);
constexpr ssap::ScenarioDescriptor WAITS_FOR_STDIN = describe("waits_for_stdin", waits_for_stdin);

constexpr const ssap::ScenarioDescriptor* REGISTRY[] = {&CANNOT_RECOVER, &FAILS, &FAILS_TOO, &PASSES,
                                                         &WAITS_FOR_STDIN};

}  // namespace

int main(int argc, char** argv) { return ssap::run_entry_point(argc, argv, REGISTRY); }
