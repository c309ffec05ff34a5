#include "runner/thread_name.h"

namespace ssap {

namespace {
thread_local std::string t_thread_name;
}  // namespace

void set_thread_name(std::string name) { t_thread_name = std::move(name); }

std::string_view thread_name() noexcept {
  if (t_thread_name.empty()) return UNNAMED_THREAD;
  return t_thread_name;
}

}  // namespace ssap
