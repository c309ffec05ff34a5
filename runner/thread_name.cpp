#include "runner/thread_name.h"

#include "platform/thread.h"

namespace ssap {

namespace {
// A view, not a string: a thread-local with a destructor is not safe on
// mingw-w64 (see capture.cpp).
thread_local std::string_view t_thread_name;
}  // namespace

void set_thread_name(std::string_view name) noexcept { t_thread_name = name; }

std::string_view thread_name() noexcept {
  if (!t_thread_name.empty()) return t_thread_name;
  if (const std::string_view started = platform::NativeThread::current_name(); !started.empty()) return started;
  return UNNAMED_THREAD;
}

}  // namespace ssap
