/*
 * Feeds the hook command the wrapper payload, with no extra environment, and expects neither an
 * auto-pick tag nor any word of it on stderr.
 */
#include <string>

#include "fixtures/hook_command.h"
#include "fixtures/no_auto_pick.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "scenarios/scenario_source.h"

namespace ssap {

void rejects_mendrel_wrapper_agent_type() {
  const SandboxedHookRun run([](const std::string& home) { return hook_command(home).set_stdin(WRAPPER_PAYLOAD); });

  expect_no_auto_pick(run, "mendrel-wrapper session must NOT emit <zor-live-auto-pick>",
                      "mendrel-wrapper rejection must be SILENT on stderr");
}

// Needs extern because registry.cpp names this constant from another file.
extern constinit const ScenarioSource REJECTS_MENDREL_WRAPPER_AGENT_TYPE{
    run_body<rejects_mendrel_wrapper_agent_type>, "rejects_mendrel_wrapper_agent_type"};

}  // namespace ssap
