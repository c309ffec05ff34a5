#include "runner/result_channel.h"

namespace ssap {

void ResultChannel::send(CompletedScenario result) {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    queue_.push_back(std::move(result));
  }
  arrived_.notify_one();
}

CompletedScenario ResultChannel::receive() {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait(lock, [this] { return !queue_.empty(); });
  return take_front();
}

std::optional<CompletedScenario> ResultChannel::receive_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!arrived_.wait_until(lock, deadline, [this] { return !queue_.empty(); })) return std::nullopt;
  return take_front();
}

CompletedScenario ResultChannel::take_front() {
  CompletedScenario result = std::move(queue_.front());
  queue_.pop_front();
  return result;
}

}  // namespace ssap
