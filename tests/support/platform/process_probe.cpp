/*
 * Polls process_is_running every ten milliseconds until it turns false, and returns false itself
 * once two minutes have passed.
 */
#include <chrono>
#include <thread>

#include "tests/support/platform/process_probe.h"

namespace platform {

bool process_ends(std::uint32_t id) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (process_is_running(id)) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace platform
