// The fault sweep: the whole program, with the reference hook tool and with
// the loud one, over several command lines, with one system call failing at
// a time: first a clean run of each counts the calls, then call number k of
// each function fails, for every k. Prints a table of how the runs went and
// every bad one; exits non-zero when any was bad. Arguments, when given,
// name the functions to sweep.
#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/program/fault_sweep/plan.h"
#include "tests/program/fault_sweep/program_run.h"
#include "tests/program/fault_sweep/results_table.h"
#include "tests/program/fault_sweep/verdict.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/sibling_executable.h"

namespace fault_sweep {
namespace {

constexpr unsigned WORKERS = 2;
// Far beyond any run's length, even one that waits out the program's grace
// for abandoned scenarios: only a hang reaches it.
constexpr std::chrono::seconds TIME_LIMIT{60};
constexpr std::size_t STDERR_LINES = 3;
constexpr std::size_t STDOUT_LINES = 2;
constexpr std::size_t EXCERPT_WIDTH = 200;

struct Pairing {
  const CommandLine* command_line;
  Tool tool;
};

struct Job {
  Pairing pairing;
  Fault fault;
};

void in_parallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < WORKERS; ++w) {
    workers.emplace_back([&] {
      for (std::size_t i = next++; i < count; i = next++) work(i);
    });
  }
  for (std::thread& worker : workers) worker.join();
}

// The first (`from_end` false) or last `count` lines of `text` that hold
// anything, each cut short, on one line.
std::string excerpt(const std::string& text, std::size_t count, bool from_end) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.size() > EXCERPT_WIDTH) line = line.substr(0, EXCERPT_WIDTH) + "...";
    if (!line.empty()) lines.push_back(line);
  }
  const std::size_t kept = std::min(count, lines.size());
  const std::size_t first = from_end ? lines.size() - kept : 0;
  std::string joined;
  for (std::size_t i = first; i < first + kept; ++i) joined += (joined.empty() ? "" : " | ") + lines[i];
  return joined;
}

std::string describe(const Pairing& pairing) {
  return "[" + pairing.command_line->label + ", " + std::string(tool_name(pairing.tool)) + " tool]";
}

std::string error_name(int error) {
  const char* name = ::strerrorname_np(error);
  return name ? name : std::to_string(error);
}

class Sweep {
 public:
  Sweep()
      : program_(ssap::testing::sibling_executable("session-start-auto-pick")),
        loud_tool_(ssap::testing::sibling_executable("loud-hook")) {}

  RunRecord run(const Pairing& pairing, const std::optional<Fault>& fault) {
    const RunSetup setup{program_, loud_tool_, SSAP_FAULT_LIBRARY, pairing.command_line, pairing.tool, fault,
                         work_.file("run-" + std::to_string(runs_++))};
    return run_program(setup, TIME_LIMIT);
  }

 private:
  std::string program_;
  std::string loud_tool_;
  ssap::testing::ScratchDir work_;
  std::atomic<unsigned long> runs_{0};
};

// The clean runs, judged as any other, give each pairing its call counts;
// their output must not name a call already, or naming it would prove nothing.
bool count_calls(Sweep& sweep, const std::vector<Pairing>& pairings,
                 std::vector<std::map<std::string, unsigned long>>& counts) {
  std::vector<RunRecord> records(pairings.size());
  in_parallel(pairings.size(), [&](std::size_t i) { records[i] = sweep.run(pairings[i], std::nullopt); });
  bool sound = true;
  for (std::size_t i = 0; i < pairings.size(); ++i) {
    const Judgement judgement = judge(records[i], *pairings[i].command_line, pairings[i].tool, std::nullopt);
    if (judgement.verdict != Verdict::Recovered || records[i].counts.empty()) {
      std::cout << "clean run " << describe(pairings[i]) << " is not clean: "
                << (judgement.why.empty() ? "no call counts" : judgement.why) << "\n  stderr: "
                << excerpt(records[i].err, STDERR_LINES, false) << "\n";
      sound = false;
    }
    for (const FailedCall& call : failed_calls()) {
      if (names_call(records[i], call.function)) {
        std::cout << "clean run " << describe(pairings[i]) << " already names " << call.function << "\n";
        sound = false;
      }
    }
    counts.push_back(records[i].counts);
  }
  return sound;
}

int sweep(const std::vector<std::string>& only) {
  const auto started = std::chrono::steady_clock::now();
  become_subreaper();
  xmlInitParser();
  Sweep sweep;
  std::vector<Pairing> pairings;
  for (const CommandLine& line : command_lines()) {
    for (const Tool tool : {Tool::Reference, Tool::Loud}) pairings.push_back({&line, tool});
  }
  std::vector<std::map<std::string, unsigned long>> counts;
  if (!count_calls(sweep, pairings, counts)) return 1;

  std::vector<std::string> functions;
  for (const FailedCall& call : failed_calls()) {
    if (only.empty() || std::find(only.begin(), only.end(), call.function) != only.end()) {
      functions.push_back(call.function);
    }
  }
  std::vector<Job> jobs;
  for (std::size_t p = 0; p < pairings.size(); ++p) {
    for (const FailedCall& call : failed_calls()) {
      if (std::find(functions.begin(), functions.end(), call.function) == functions.end()) continue;
      for (const int error : call.errors) {
        for (const unsigned long nth : call_numbers(call.function, counts[p][call.function])) {
          jobs.push_back({pairings[p], {call.function, nth, error}});
        }
      }
    }
  }
  std::cout << "fault sweep: " << jobs.size() << " runs with a failing call, " << WORKERS << " at a time" << std::endl;

  std::vector<SweptRun> runs(jobs.size());
  in_parallel(jobs.size(), [&](std::size_t i) {
    const Job& job = jobs[i];
    SweptRun& run = runs[i];
    run.function = job.fault.function;
    run.description = job.fault.function + " #" + std::to_string(job.fault.nth) + " (" + error_name(job.fault.error) +
                      ") " + describe(job.pairing);
    try {
      const RunRecord record = sweep.run(job.pairing, job.fault);
      run.judgement = judge(record, *job.pairing.command_line, job.pairing.tool, job.fault);
      run.stderr_head = excerpt(record.err, STDERR_LINES, false);
      run.stdout_tail = excerpt(record.out, STDOUT_LINES, true);
    } catch (const std::exception& error) {
      run.judgement = {Verdict::Bad, std::string("the sweep could not run the program: ") + error.what()};
    }
  });

  const bool any_bad = print_results(functions, runs);
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
  std::cout << "\nswept in " << seconds.count() << " s" << std::endl;
  return any_bad ? 1 : 0;
}

}  // namespace
}  // namespace fault_sweep

int main(int argc, char** argv) {
  const std::vector<std::string> only(argv + 1, argv + argc);
  for (const std::string& function : only) {
    const auto& calls = fault_sweep::failed_calls();
    if (std::none_of(calls.begin(), calls.end(), [&](const auto& call) { return call.function == function; })) {
      std::cerr << "fault-sweep: no such function to fail: " << function << "\n";
      return 2;
    }
  }
  return fault_sweep::sweep(only);
}
