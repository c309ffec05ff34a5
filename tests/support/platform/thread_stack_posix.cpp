/*
 * Takes the size from the running thread's own attributes, not from the defaults for new threads.
 */
#include <pthread.h>

#include "platform/os_error.h"
#include "tests/support/platform/thread_stack.h"

namespace platform {

std::size_t current_thread_stack_size() {
  pthread_attr_t attributes;
  if (const int error = ::pthread_getattr_np(::pthread_self(), &attributes); error != 0) {
    throw OsError("pthread_getattr_np", error);
  }
  void* low = nullptr;
  std::size_t size = 0;
  const int error = ::pthread_attr_getstack(&attributes, &low, &size);
  ::pthread_attr_destroy(&attributes);
  // Checked after the attributes are destroyed, so that the throw does not leave them behind.
  if (error != 0) throw OsError("pthread_attr_getstack", error);
  return size;
}

}  // namespace platform
