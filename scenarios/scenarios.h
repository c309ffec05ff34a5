// The four scenarios, their descriptors, and the registry that holds them in
// ascending byte order of their names.
#pragma once

#include "runner/scenario.h"
#include "scenarios/scenario_source.h"

namespace ssap {

void coexists_with_orrelum_reorientation_on_clear();
void emits_auto_pick_on_clean_startup();
void rejects_mendrel_wrapper_agent_type();
void rejects_silently_when_handoff_child();

extern const IntegrationScenario<coexists_with_orrelum_reorientation_on_clear>
    COEXISTS_WITH_ORRELUM_REORIENTATION_ON_CLEAR;
extern const IntegrationScenario<emits_auto_pick_on_clean_startup> EMITS_AUTO_PICK_ON_CLEAN_STARTUP;
extern const IntegrationScenario<rejects_mendrel_wrapper_agent_type> REJECTS_MENDREL_WRAPPER_AGENT_TYPE;
extern const IntegrationScenario<rejects_silently_when_handoff_child> REJECTS_SILENTLY_WHEN_HANDOFF_CHILD;

extern const Registry SCENARIO_REGISTRY;

}  // namespace ssap
