/*
 * Sends the same payload as the clean startup scenario, with HALVO_HANDOFF_CHILD=1 added, so the
 * variable alone must account for the missing auto-pick.
 */
#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/no_auto_pick.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "scenarios/scenario_source.h"

namespace ssap {

void rejects_silently_when_handoff_child() {
  const SandboxedHookRun run([](const std::string& home) {
    return hook_command(home).set_env("HALVO_HANDOFF_CHILD", "1").set_stdin(STARTUP_PAYLOAD);
  });

  expect_no_auto_pick(run, "HALVO_HANDOFF_CHILD=1 must reject <zor-live-auto-pick> emission",
                      "HALVO_HANDOFF_CHILD=1 rejection must be SILENT on stderr");
}

// constinit guarantees a constant ready before registry.cpp's descriptors are built from it.
extern constinit const ScenarioSource REJECTS_SILENTLY_WHEN_HANDOFF_CHILD{
    run_body<rejects_silently_when_handoff_child>, "rejects_silently_when_handoff_child"};

}  // namespace ssap
