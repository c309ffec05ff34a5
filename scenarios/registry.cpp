#include "scenarios/registry.h"

#include <array>

#include "scenarios/scenario_source.h"

namespace ssap {

// Each defined in its own file, scenarios/{name}.cpp.
extern const ScenarioSource COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR;
extern const ScenarioSource EMITS_AUTO_PICK_ON_CLEAN_STARTUP;
extern const ScenarioSource REJECTS_MENDREL_WRAPPER_AGENT_TYPE;
extern const ScenarioSource REJECTS_SILENTLY_WHEN_HANDOFF_CHILD;

namespace {

// Ascending byte order of the names; the runner never sorts. Made before
// main starts, from sources that are constants.
const std::array DESCRIPTORS = {
    describe(COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR),
    describe(EMITS_AUTO_PICK_ON_CLEAN_STARTUP),
    describe(REJECTS_MENDREL_WRAPPER_AGENT_TYPE),
    describe(REJECTS_SILENTLY_WHEN_HANDOFF_CHILD),
};

constexpr auto addresses() {
  std::array<const ScenarioDescriptor*, std::tuple_size_v<decltype(DESCRIPTORS)>> pointers{};
  for (std::size_t i = 0; i < pointers.size(); ++i) pointers[i] = &DESCRIPTORS[i];
  return pointers;
}

constinit const std::array SCENARIOS = addresses();

}  // namespace

const Registry SCENARIO_REGISTRY{SCENARIOS};

}  // namespace ssap
