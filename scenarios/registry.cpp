#include <array>

#include "scenarios/scenarios.h"

namespace ssap {

namespace {
// Ascending byte order of the names; the runner never sorts.
const std::array<const ScenarioDescriptor*, 4> SCENARIOS = {
    &COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR,
    &EMITS_AUTO_PICK_ON_CLEAN_STARTUP,
    &REJECTS_MENDREL_WRAPPER_AGENT_TYPE,
    &REJECTS_SILENTLY_WHEN_HANDOFF_CHILD,
};
}  // namespace

const Registry SCENARIO_REGISTRY{SCENARIOS};

}  // namespace ssap
