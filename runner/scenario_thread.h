// The thread helper for scenario code: a thread started here writes into the
// capture of the thread that started it, and a failure that ends its body is
// reported like a scenario's (abnormal-end message) and answered by join().
#pragma once

#include <functional>
#include <memory>
#include <thread>

#include "runner/source_location.h"

namespace ssap {

class ScenarioThread {
 public:
  // Starts `body` now. `started_at` names the place in failure messages for
  // ends that carry no location of their own.
  explicit ScenarioThread(std::function<void()> body, SourceLocation started_at = SourceLocation::current());
  ScenarioThread(ScenarioThread&&) noexcept = default;
  ScenarioThread& operator=(ScenarioThread&&) = delete;
  ScenarioThread(const ScenarioThread&) = delete;
  ScenarioThread& operator=(const ScenarioThread&) = delete;
  // Joins a thread that was not joined yet, so none outlives its scenario.
  ~ScenarioThread();

  // Waits for the body to end; true when it ended abnormally.
  bool join();

 private:
  std::shared_ptr<bool> ended_abnormally_;
  std::thread thread_;
};

}  // namespace ssap
