#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/live_registry_entry.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void coexists_with_orrelum_reorientation_on_clear() {
  const SandboxedHookRun run([](const std::string& home) {
    plant_live_halvo(home, "phase33-test-clear", FIXED_SESSION_ID);
    const std::string payload = clear_payload();
    return hook_command(home)
        .set_env("HALVO_SESSION_ID", FIXED_SESSION_ID)
        .set_env("ZOR_TRAMPOLINE_GUARD", "1")
        .set_stdin(payload);
  });

  if (run.stdout_text().find("<zor-live-auto-pick>") != std::string::npos) {
    fail("source=clear must NOT emit <zor-live-auto-pick> (disjointness with reorientation path); got stdout:\n" +
         run.stdout_text());
  }
  if (run.stderr_text().find("auto-pick") != std::string::npos) {
    fail("source=clear path must be SILENT on auto-pick stderr; got stderr:\n" + run.stderr_text());
  }
}

namespace {

std::optional<std::string> entry() {
  coexists_with_orrelum_reorientation_on_clear();
  return check_termination(NoResult{});
}

constexpr ScenarioSite SITE = "coexists_with_orrelum_reorientation_on_clear";

}  // namespace

extern const ScenarioDescriptor COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR = integration_scenario<SITE>(entry);

}  // namespace ssap
