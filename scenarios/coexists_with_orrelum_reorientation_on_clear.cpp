/*
 * Checks that a session start with the clear payload yields no auto-pick, even with a live entry
 * planted in the home directory beforehand.
 */
#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/live_registry_entry.h"
#include "fixtures/no_auto_pick.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "scenarios/scenario_source.h"

namespace ssap {

void coexists_with_orrelum_reorientation_on_clear() {
  const SandboxedHookRun run([](const std::string& home) {
    // The entry is planted under the same session id that HALVO_SESSION_ID carries below, so the
    // two agree.
    plant_live_halvo(home, "phase33-test-clear", FIXED_SESSION_ID);
    const std::string payload = clear_payload();
    return hook_command(home)
        .set_env("HALVO_SESSION_ID", FIXED_SESSION_ID)
        .set_env("ZOR_TRAMPOLINE_GUARD", "1")
        .set_stdin(payload);
  });

  expect_no_auto_pick(run, "source=clear must NOT emit <zor-live-auto-pick> (disjointness with reorientation path)",
                      "source=clear path must be SILENT on auto-pick stderr");
}

// A const object is local to its file by default; extern lets registry.cpp refer to it.
extern constinit const ScenarioSource COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR{
    run_body<coexists_with_orrelum_reorientation_on_clear>, "coexists_with_orrelum_reorientation_on_clear"};

}  // namespace ssap
