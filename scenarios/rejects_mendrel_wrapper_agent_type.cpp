#include "fixtures/home_var_guard.h"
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
}

namespace {
std::optional<std::string> entry() {
  rejects_mendrel_wrapper_agent_type();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor REJECTS_MENDREL_WRAPPER_AGENT_TYPE = scenario_descriptor(
    "rejects_mendrel_wrapper_agent_type", "scenarios/rejects_mendrel_wrapper_agent_type.cpp",
    "scenarios\\rejects_mendrel_wrapper_agent_type.cpp", 10, 6, entry);

}  // namespace ssap
