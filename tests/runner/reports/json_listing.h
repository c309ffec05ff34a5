// The JSON listing of the four scenarios, which json_reporter_test.cpp holds
// to the byte and json_parse_test.cpp reads back with a JSON parser.
#pragma once

#include <string>
#include <vector>

#include "runner/reports/reporter.h"
#include "runner/reports/run_report.h"
#include "tests/runner/reports/report_driver.h"

namespace ssap::testing {

// Lists FOUR through `reporter` by the listing's own path.
inline void list_four_scenarios(Reporter& reporter) {
  const ScenarioDescriptor* const registry[] = {&FOUR[0], &FOUR[1], &FOUR[2], &FOUR[3]};
  list_scenarios(RunOptions{}, registry, reporter);
}

// What the JSON format writes for that, one write per line.
inline const std::vector<std::string> FOUR_LISTED_JSON = {
    "{ \"type\": \"suite\", \"event\": \"discovery\" }\n",
    "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"coexists_with_orrelum_reorientation_on_clear\", "
    "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"scenarios/clear_source.cpp\", "
    "\"start_line\": 41, \"start_col\": 6, \"end_line\": 41, \"end_col\": 50 }\n",
    "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"emits_auto_pick_on_clean_startup\", "
    "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"scenarios/clean_startup.cpp\", "
    "\"start_line\": 17, \"start_col\": 6, \"end_line\": 17, \"end_col\": 38 }\n",
    "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"rejects_mendrel_wrapper_agent_type\", "
    "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"scenarios/wrapper_agent.cpp\", "
    "\"start_line\": 23, \"start_col\": 6, \"end_line\": 23, \"end_col\": 40 }\n",
    "{ \"type\": \"test\", \"event\": \"discovered\", \"name\": \"rejects_silently_when_handoff_child\", "
    "\"ignore\": false, \"ignore_message\": \"\", \"source_path\": \"scenarios/handoff_child.cpp\", "
    "\"start_line\": 29, \"start_col\": 6, \"end_line\": 29, \"end_col\": 41 }\n",
    "{ \"type\": \"suite\", \"event\": \"completed\", \"tests\": 4, \"benchmarks\": 0, \"total\": 4, "
    "\"ignored\": 0 }\n",
};

}  // namespace ssap::testing
