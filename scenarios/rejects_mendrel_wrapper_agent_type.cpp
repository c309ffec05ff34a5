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

void rejects_mendrel_wrapper_agent_type() {
  auto lock = take_scenario_lock();
  SandboxHome home = expect_success([] { return SandboxHome::create(); });
  HomeVarGuard home_var = HomeVarGuard::set(home.path());
  const CapturedOutput output = hook_command(home.path()).set_stdin(WRAPPER_PAYLOAD).run();
  const std::string stdout_text = decode_lenient(output.stdout_bytes);
  const std::string stderr_text = decode_lenient(output.stderr_bytes);

  if (stdout_text.find("<zor-live-auto-pick>") != std::string::npos) {
    fail("mendrel-wrapper session must NOT emit <zor-live-auto-pick>; got stdout:\n" + stdout_text);
  }
  if (stderr_text.find("auto-pick") != std::string::npos) {
    fail("mendrel-wrapper rejection must be SILENT on stderr; got stderr:\n" + stderr_text);
  }
}

namespace {
std::optional<std::string> entry() {
  rejects_mendrel_wrapper_agent_type();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor REJECTS_MENDREL_WRAPPER_AGENT_TYPE = scenario_descriptor(
    "rejects_mendrel_wrapper_agent_type", "scenarios/rejects_mendrel_wrapper_agent_type.cpp",
    "scenarios\\rejects_mendrel_wrapper_agent_type.cpp", 17, 6, entry);

}  // namespace ssap
