// Results travel from the workers (many senders) to the run loop (one
// receiver) through this queue; the receiver blocks, with or without a
// deadline, and never polls. Its room is made up front, so that a worker
// can always deliver, even when the process is out of memory.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

#include "runner/outcome.h"

namespace ssap {

// The worker of the scenario at `run_index` failed before it had a result
// to send; what() tells why.
class ResultLost : public std::runtime_error {
 public:
  ResultLost(std::size_t run_index, const std::string& why) : std::runtime_error(why), run_index_(run_index) {}
  std::size_t run_index() const noexcept { return run_index_; }

 private:
  std::size_t run_index_;
};

class ResultChannel {
 public:
  // Room for `capacity` deliveries, one per scenario of the run.
  explicit ResultChannel(std::size_t capacity);

  void send(CompletedScenario result) noexcept;
  // For a worker that failed outside its scenario's guard: the receiver
  // learns of it instead of waiting for ever.
  void send_lost(std::size_t run_index, std::exception_ptr why) noexcept;

  // Waits as long as it takes. Throws ResultLost for a lost result.
  CompletedScenario receive();
  // Waits until `deadline` at most (not at all once it has passed).
  std::optional<CompletedScenario> receive_until(std::chrono::steady_clock::time_point deadline);

 private:
  struct Delivery {
    CompletedScenario result;
    std::exception_ptr lost;  // set for a lost result
  };
  bool has_delivery() const noexcept { return next_ < deliveries_.size(); }
  void deliver(Delivery delivery) noexcept;
  CompletedScenario take_front();

  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Delivery> deliveries_;  // never grows past the room made at the start
  std::size_t next_ = 0;
};

}  // namespace ssap
