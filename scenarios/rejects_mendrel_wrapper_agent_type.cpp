#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void rejects_mendrel_wrapper_agent_type() {
  const SandboxedHookRun run([](const std::string& home) { return hook_command(home).set_stdin(WRAPPER_PAYLOAD); });

  if (run.stdout_text().find("<zor-live-auto-pick>") != std::string::npos) {
    fail("mendrel-wrapper session must NOT emit <zor-live-auto-pick>; got stdout:\n" + run.stdout_text());
  }
  if (run.stderr_text().find("auto-pick") != std::string::npos) {
    fail("mendrel-wrapper rejection must be SILENT on stderr; got stderr:\n" + run.stderr_text());
  }
}

namespace {

std::optional<std::string> entry() {
  rejects_mendrel_wrapper_agent_type();
  return check_termination(NoResult{});
}

constexpr ScenarioSite SITE = "rejects_mendrel_wrapper_agent_type";

}  // namespace

extern const ScenarioDescriptor REJECTS_MENDREL_WRAPPER_AGENT_TYPE = integration_scenario<SITE>(entry);

}  // namespace ssap
