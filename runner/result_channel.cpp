/*
 * Hands results from worker threads to one receiver under a mutex. Deliveries stay in the vector
 * after being taken; next_ marks the first one not yet received.
 */
#include "runner/result_channel.h"

#include <string>
#include <utility>

#include "runner/abnormal_end.h"

namespace ssap {

ResultChannel::ResultChannel(std::size_t capacity) { deliveries_.reserve(capacity); }

void ResultChannel::deliver(Delivery delivery) noexcept {
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Within the room made at the start, so no memory is needed here.
    deliveries_.push_back(std::move(delivery));
  }
  // One wake-up is enough for a single receiver, and with the mutex already released it need not
  // wait for this thread.
  arrived_.notify_one();
}

void ResultChannel::send(CompletedScenario result) noexcept { deliver({std::move(result), nullptr}); }

void ResultChannel::send_lost(std::size_t run_index, std::exception_ptr why) noexcept {
  Delivery delivery{};
  delivery.result.run_index = run_index;
  delivery.lost = std::move(why);
  deliver(std::move(delivery));
}

CompletedScenario ResultChannel::receive() {
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait(lock, [this] { return has_delivery(); });
  return take_front();
}

std::optional<CompletedScenario> ResultChannel::receive_until(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The predicate is checked again at the deadline, so a delivery already queued is returned even
  // when the deadline has passed.
  if (!arrived_.wait_until(lock, deadline, [this] { return has_delivery(); })) return std::nullopt;
  return take_front();
}

CompletedScenario ResultChannel::take_front() {
  // Needs the mutex held; next_ advances before the throw, so a lost result is reported once.
  Delivery& front = deliveries_[next_++];
  if (!front.lost) return std::move(front.result);
  throw ResultLost(front.result.run_index, failure_text(front.lost));
}

}  // namespace ssap
