#include "fixtures/home_var_guard.h"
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
}

namespace {
std::optional<std::string> entry() {
  emits_auto_pick_on_clean_startup();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor EMITS_AUTO_PICK_ON_CLEAN_STARTUP = scenario_descriptor(
    "emits_auto_pick_on_clean_startup", "scenarios/emits_auto_pick_on_clean_startup.cpp",
    "scenarios\\emits_auto_pick_on_clean_startup.cpp", 10, 6, entry);

}  // namespace ssap
