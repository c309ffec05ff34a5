#include <string>
#include <string_view>

#include "fixtures/captured_output.h"
#include "fixtures/decode_lenient.h"
#include "fixtures/envelope.h"
#include "fixtures/home_var_guard.h"
#include "fixtures/hook_command.h"
#include "fixtures/payloads.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/scenario_lock.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void emits_auto_pick_on_clean_startup() {
  auto lock = take_scenario_lock();
  SandboxHome home = expect_success([] { return SandboxHome::create(); });
  HomeVarGuard home_var = HomeVarGuard::set(home.path());
  const CapturedOutput output = hook_command(home.path()).set_stdin(STARTUP_PAYLOAD).run();
  const std::string stdout_text = decode_lenient(output.stdout_bytes);
  const std::string stderr_text = decode_lenient(output.stderr_bytes);

  if (!output.success()) {
    fail("halvo plugin-session-start exited non-zero: status=" + exit_status_text(output.status) +
         " stderr=" + stderr_text);
  }
  const std::string_view envelope = find_envelope(stdout_text, stderr_text);
  if (envelope.find(R"("hookEventName":"SessionStart")") == std::string_view::npos) {
    fail("envelope must carry SessionStart hookEventName; got: " + std::string(envelope));
  }
  if (envelope.find("<zor-live-auto-pick>") == std::string_view::npos) {
    fail("envelope must contain <zor-live-auto-pick> tag; got: " + std::string(envelope));
  }
}

namespace {
std::optional<std::string> entry() {
  emits_auto_pick_on_clean_startup();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor EMITS_AUTO_PICK_ON_CLEAN_STARTUP = scenario_descriptor(
    "emits_auto_pick_on_clean_startup", "scenarios/emits_auto_pick_on_clean_startup.cpp",
    "scenarios\\emits_auto_pick_on_clean_startup.cpp", 18, 6, entry);

}  // namespace ssap
