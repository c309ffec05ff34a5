#include <string>
#include <string_view>

#include "fixtures/captured_output.h"
#include "fixtures/decode_lenient.h"
#include "fixtures/home_var_guard.h"
#include "fixtures/hook_command.h"
#include "fixtures/payloads.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/scenario_lock.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void rejects_silently_when_handoff_child() {
  auto lock = take_scenario_lock();
  SandboxHome home = expect_success([] { return SandboxHome::create(); });
  HomeVarGuard home_var = HomeVarGuard::set(home.path());
  const CapturedOutput output =
      hook_command(home.path()).set_env("HALVO_HANDOFF_CHILD", "1").set_stdin(STARTUP_PAYLOAD).run();
  const std::string stdout_text = decode_lenient(output.stdout_bytes);
  const std::string stderr_text = decode_lenient(output.stderr_bytes);

  if (stdout_text.find("<zor-live-auto-pick>") != std::string::npos) {
    fail("HALVO_HANDOFF_CHILD=1 must reject <zor-live-auto-pick> emission; got stdout:\n" + stdout_text);
  }
  if (stderr_text.find("auto-pick") != std::string::npos) {
    fail("HALVO_HANDOFF_CHILD=1 rejection must be SILENT on stderr; got stderr:\n" + stderr_text);
  }
}

namespace {
std::optional<std::string> entry() {
  rejects_silently_when_handoff_child();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor REJECTS_SILENTLY_WHEN_HANDOFF_CHILD = scenario_descriptor(
    "rejects_silently_when_handoff_child", "scenarios/rejects_silently_when_handoff_child.cpp",
    "scenarios\\rejects_silently_when_handoff_child.cpp", 17, 6, entry);

}  // namespace ssap
