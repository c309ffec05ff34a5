#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void rejects_silently_when_handoff_child() {
  const SandboxedHookRun run([](const std::string& home) {
    return hook_command(home).set_env("HALVO_HANDOFF_CHILD", "1").set_stdin(STARTUP_PAYLOAD);
  });

  if (run.stdout_text().find("<zor-live-auto-pick>") != std::string::npos) {
    fail("HALVO_HANDOFF_CHILD=1 must reject <zor-live-auto-pick> emission; got stdout:\n" + run.stdout_text());
  }
  if (run.stderr_text().find("auto-pick") != std::string::npos) {
    fail("HALVO_HANDOFF_CHILD=1 rejection must be SILENT on stderr; got stderr:\n" + run.stderr_text());
  }
}

namespace {

std::optional<std::string> entry() {
  rejects_silently_when_handoff_child();
  return check_termination(NoResult{});
}

constexpr ScenarioSite SITE = "rejects_silently_when_handoff_child";

}  // namespace

extern const ScenarioDescriptor REJECTS_SILENTLY_WHEN_HANDOFF_CHILD = integration_scenario<SITE>(entry);

}  // namespace ssap
