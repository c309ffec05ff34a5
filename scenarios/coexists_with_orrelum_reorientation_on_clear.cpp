#include "fixtures/home_var_guard.h"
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
}

namespace {
std::optional<std::string> entry() {
  coexists_with_orrelum_reorientation_on_clear();
  return check_termination(NoResult{});
}
}  // namespace

extern const ScenarioDescriptor COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR = scenario_descriptor(
    "coexists_with_orrelum_reorientation_on_clear", "scenarios/coexists_with_orrelum_reorientation_on_clear.cpp",
    "scenarios\\coexists_with_orrelum_reorientation_on_clear.cpp", 10, 6, entry);

}  // namespace ssap
