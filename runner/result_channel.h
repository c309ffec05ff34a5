// Results travel from the workers (many senders) to the run loop (one
// receiver) through this queue; the receiver blocks, with or without a
// deadline, and never polls.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "runner/outcome.h"

namespace ssap {

class ResultChannel {
 public:
  void send(CompletedScenario result);
  // Waits as long as it takes.
  CompletedScenario receive();
  // Waits until `deadline` at most (not at all once it has passed).
  std::optional<CompletedScenario> receive_until(std::chrono::steady_clock::time_point deadline);

 private:
  CompletedScenario take_front();

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<CompletedScenario> queue_;
};

}  // namespace ssap
