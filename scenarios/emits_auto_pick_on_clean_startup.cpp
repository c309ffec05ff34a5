/*
 * Checks the positive case: a plain startup payload must succeed and produce an envelope that
 * names the SessionStart event and holds the auto-pick tag.
 */
#include <string>
#include <string_view>
#include <utility>

#include "fixtures/envelope.h"
#include "fixtures/hook_command.h"
#include "fixtures/payloads.h"
#include "fixtures/sandboxed_hook_run.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"

namespace ssap {

void emits_auto_pick_on_clean_startup() {
  const SandboxedHookRun run([](const std::string& home) { return hook_command(home).set_stdin(STARTUP_PAYLOAD); });

  // Tested first, so that a failed command is reported with its status and stderr rather than as a
  // missing envelope.
  if (!run.output().success()) {
    std::string message =
        "halvo plugin-session-start exited non-zero: status=" + exit_status_text(run.output().status) + " stderr=";
    message += run.stderr_text();
    fail(std::move(message));
  }
  const std::string_view envelope = find_envelope(run.stdout_text(), run.stderr_text());
  // The match is on exact text: a space after the colon would make it fail.
  if (envelope.find(R"("hookEventName":"SessionStart")") == std::string_view::npos) {
    fail("envelope must carry SessionStart hookEventName; got: " + std::string(envelope));
  }
  if (envelope.find("<zor-live-auto-pick>") == std::string_view::npos) {
    fail("envelope must contain <zor-live-auto-pick> tag; got: " + std::string(envelope));
  }
}

extern constinit const ScenarioSource EMITS_AUTO_PICK_ON_CLEAN_STARTUP{
    run_body<emits_auto_pick_on_clean_startup>, "emits_auto_pick_on_clean_startup"};

}  // namespace ssap
