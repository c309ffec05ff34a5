#include "fixtures/home_var_guard.h"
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
}

namespace {
std::optional<std::string> entry() {
  rejects_silently_when_handoff_child();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor REJECTS_SILENTLY_WHEN_HANDOFF_CHILD = scenario_descriptor(
    "rejects_silently_when_handoff_child", "scenarios/rejects_silently_when_handoff_child.cpp",
    "scenarios\\rejects_silently_when_handoff_child.cpp", 10, 6, entry);

}  // namespace ssap
