#include <string>
#include <string_view>

#include "fixtures/captured_output.h"
#include "fixtures/decode_lenient.h"
#include "fixtures/home_var_guard.h"
#include "fixtures/hook_command.h"
#include "fixtures/live_registry_entry.h"
#include "fixtures/payloads.h"
#include "fixtures/sandbox_home.h"
#include "fixtures/scenario_lock.h"
#include "runner/abnormal_end.h"
#include "scenarios/scenario_source.h"
#include "scenarios/scenarios.h"

namespace ssap {

void coexists_with_orrelum_reorientation_on_clear() {
  auto lock = take_scenario_lock();
  SandboxHome home = expect_success([] { return SandboxHome::create(); });
  HomeVarGuard home_var = HomeVarGuard::set(home.path());
  plant_live_halvo(home.path(), "phase33-test-clear", FIXED_SESSION_ID);
  const std::string payload = clear_payload();
  const CapturedOutput output = hook_command(home.path())
                                    .set_env("HALVO_SESSION_ID", FIXED_SESSION_ID)
                                    .set_env("ZOR_TRAMPOLINE_GUARD", "1")
                                    .set_stdin(payload)
                                    .run();
  const std::string stdout_text = decode_lenient(output.stdout_bytes);
  const std::string stderr_text = decode_lenient(output.stderr_bytes);

  if (stdout_text.find("<zor-live-auto-pick>") != std::string::npos) {
    fail("source=clear must NOT emit <zor-live-auto-pick> (disjointness with reorientation path); got stdout:\n" +
         stdout_text);
  }
  if (stderr_text.find("auto-pick") != std::string::npos) {
    fail("source=clear path must be SILENT on auto-pick stderr; got stderr:\n" + stderr_text);
  }
}

namespace {
std::optional<std::string> entry() {
  coexists_with_orrelum_reorientation_on_clear();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR = scenario_descriptor(
    "coexists_with_orrelum_reorientation_on_clear", "scenarios/coexists_with_orrelum_reorientation_on_clear.cpp",
    "scenarios\\coexists_with_orrelum_reorientation_on_clear.cpp", 18, 6, entry);

}  // namespace ssap
