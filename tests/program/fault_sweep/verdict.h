// How one run of the program under a failing call went: as a clean run goes
// ("recovered"), a failure that the program reported naming the call
// ("failed cleanly"), or anything else ("bad", with why). An interrupted call
// must be made again: only "recovered" will do.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tests/program/fault_sweep/plan.h"
#include "tests/program/fault_sweep/program_run.h"

namespace fault_sweep {

enum class Verdict { Recovered, FailedCleanly, Bad };

struct Judgement {
  Verdict verdict;
  std::string why;  // for a bad run
};

// `fault` is the call that was failed; none for a clean run, which must come
// out as recovered.
Judgement judge(const RunRecord& record, const CommandLine& command_line, Tool tool,
                const std::optional<Fault>& fault);

// Whether the program's output and log name `function` as a failed call, past
// the scenario names and failure headers that every failing run prints.
bool names_call(const RunRecord& record, std::string_view function);

}  // namespace fault_sweep
