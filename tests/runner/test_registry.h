// Small registries for the run-loop tests: descriptors around plain entry
// functions, a gate that entries wait on and a test opens, and a sink that
// records every event as a line of text.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "runner/abnormal_end.h"
#include "runner/outcome.h"
#include "runner/run_loop.h"
#include "runner/scenario.h"
#include "tests/support/described_scenario.h"

namespace ssap::testing {

inline ScenarioDescriptor scenario(std::string_view name, ScenarioEntryFn entry,
                                   ExpectedFailure expected = ExpectedFailure::none()) {
  ScenarioDescriptor descriptor =
      described_scenario(name, "tests/runner/scenarios.cpp", 12, 4, ScenarioKind::Unit, entry);
  descriptor.expected_failure = expected;
  return descriptor;
}

// References to `descriptors`, in their order, as the run loop takes them.
class TestRegistry {
 public:
  explicit TestRegistry(std::vector<ScenarioDescriptor> descriptors) : descriptors_(std::move(descriptors)) {
    for (const ScenarioDescriptor& descriptor : descriptors_) references_.push_back(&descriptor);
  }
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;
  Registry registry() const { return references_; }

 private:
  std::vector<ScenarioDescriptor> descriptors_;
  std::vector<const ScenarioDescriptor*> references_;
};

// Opens once; every waiter then goes on. A gate still shut after a bound far
// beyond what any test needs fails the waiting scenario, so that a run that
// never opens it ends with a message instead of hanging.
class Gate {
 public:
  void open() {
    {
      std::lock_guard<std::mutex> guard(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!opened_.wait_for(lock, std::chrono::seconds(10), [this] { return open_; })) fail("the gate never opened");
  }
  void close() {
    std::lock_guard<std::mutex> guard(mutex_);
    open_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

inline std::string outcome_name(const ScenarioOutcome& outcome) {
  switch (outcome.kind) {
    case ScenarioOutcome::Kind::Passed: return "Passed";
    case ScenarioOutcome::Kind::Failed: return "Failed";
    case ScenarioOutcome::Kind::FailedWithReason: return "FailedWithReason";
    case ScenarioOutcome::Kind::Ignored: return "Ignored";
    case ScenarioOutcome::Kind::TimeLimitFailed: return "TimeLimitFailed";
  }
  return "?";
}

// Every event as one line ("start a", "finish a Passed", ...), and the
// finished results in arrival order. `on_event` lets a test react to an
// event on the loop's thread, before the loop goes on.
class EventLog {
 public:
  std::function<void(const RunEvent&)> on_event;

  EventSink sink() {
    return [this](const RunEvent& event) {
      lines.push_back(describe(event));
      if (const auto* finished = std::get_if<event::Finished>(&event)) results.push_back(finished->result);
      if (on_event) on_event(event);
    };
  }

  static std::string describe(const RunEvent& event) {
    if (const auto* e = std::get_if<event::FilteredOut>(&event)) return "filtered " + std::to_string(e->count);
    if (const auto* e = std::get_if<event::Planned>(&event)) {
      return "planned " + std::to_string(e->count) + (e->seed ? " seed " + std::to_string(*e->seed) : "");
    }
    if (const auto* e = std::get_if<event::Starting>(&event)) return "start " + std::string(e->descriptor->name);
    if (const auto* e = std::get_if<event::LongRunning>(&event)) return "long " + std::string(e->descriptor->name);
    const auto& finished = std::get<event::Finished>(event);
    return "finish " + std::string(finished.result.descriptor->name) + " " + outcome_name(finished.result.outcome);
  }

  std::vector<std::string> lines;
  std::vector<CompletedScenario> results;
};

}  // namespace ssap::testing
