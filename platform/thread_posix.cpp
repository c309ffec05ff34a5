#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/thread.h"
#include "platform/thread_native.h"

namespace platform::native_thread {

namespace {

static_assert(sizeof(pthread_t) <= sizeof(Id));

Id id_of(pthread_t thread) noexcept {
  Id id = 0;
  std::memcpy(&id, &thread, sizeof thread);
  return id;
}

pthread_t thread_of(Id id) noexcept {
  pthread_t thread;
  std::memcpy(&thread, &id, sizeof thread);
  return thread;
}

void* thread_main(void* start_argument) {
  run(start_argument);
  return nullptr;
}

// pthread_attr_setstacksize refuses sizes below the minimum, and some systems
// sizes that are not whole pages.
std::size_t usable_stack_size(std::size_t requested) {
  const auto minimum = static_cast<std::size_t>(PTHREAD_STACK_MIN);
  std::size_t size = requested < minimum ? minimum : requested;
  const long page = ::sysconf(_SC_PAGESIZE);
  if (page > 0) {
    const auto page_size = static_cast<std::size_t>(page);
    // Rounding up past the largest size would wrap to a tiny stack; such a
    // request is rounded down instead, and the system refuses it for lack
    // of memory.
    if (size > SIZE_MAX - (page_size - 1)) {
      size = size / page_size * page_size;
    } else {
      size = (size + page_size - 1) / page_size * page_size;
    }
  }
  return size;
}

class ThreadAttributes {
 public:
  ThreadAttributes() {
    if (const int error = ::pthread_attr_init(&attributes_); error != 0) throw OsError("pthread_attr_init", error);
  }
  ~ThreadAttributes() { ::pthread_attr_destroy(&attributes_); }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;
  pthread_attr_t* get() noexcept { return &attributes_; }

 private:
  pthread_attr_t attributes_;
};

}  // namespace

Id start(std::size_t stack_size, void* start_argument) {
  ThreadAttributes attributes;
  if (const int error = ::pthread_attr_setstacksize(attributes.get(), usable_stack_size(stack_size)); error != 0) {
    throw OsError("pthread_attr_setstacksize", error);
  }
  pthread_t thread;
  if (const int error = ::pthread_create(&thread, attributes.get(), thread_main, start_argument); error != 0) {
    if (error == EAGAIN) throw ThreadRefused("pthread_create", error);
    throw OsError("pthread_create", error);
  }
  return id_of(thread);
}

void let_go(Id thread) noexcept { ::pthread_detach(thread_of(thread)); }

void join(Id thread) noexcept { ::pthread_join(thread_of(thread), nullptr); }

}  // namespace platform::native_thread
