#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system.h"
#include "platform/thread.h"

namespace platform {

namespace {

struct ThreadState {
  std::string name;
  std::function<void()> body;
  bool ended_abnormally = false;  // written by the thread, read after the join
};

void* thread_main(void* raw) {
  const std::unique_ptr<std::shared_ptr<ThreadState>> passed(static_cast<std::shared_ptr<ThreadState>*>(raw));
  const std::shared_ptr<ThreadState> state = std::move(*passed);
  set_os_thread_name(state->name);
  try {
    state->body();
  } catch (...) {
    state->ended_abnormally = true;
  }
  // The body's captures go now, on this thread, while the creator may be gone.
  state->body = nullptr;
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
    size = (size + page_size - 1) / page_size * page_size;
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

struct NativeThread::Handle {
  pthread_t thread;
  std::shared_ptr<ThreadState> state;
};

NativeThread NativeThread::start(std::string_view name, std::size_t stack_size, std::function<void()> body) {
  auto state = std::make_shared<ThreadState>();
  state->name = std::string(name);
  state->body = std::move(body);

  ThreadAttributes attributes;
  if (const int error = ::pthread_attr_setstacksize(attributes.get(), usable_stack_size(stack_size)); error != 0) {
    throw OsError("pthread_attr_setstacksize", error);
  }
  // The new thread takes over this reference; it stays ours if the start fails.
  auto passed = std::make_unique<std::shared_ptr<ThreadState>>(state);
  pthread_t thread;
  if (const int error = ::pthread_create(&thread, attributes.get(), thread_main, passed.get()); error != 0) {
    if (error == EAGAIN) throw ThreadRefused("pthread_create", error);
    throw OsError("pthread_create", error);
  }
  static_cast<void>(passed.release());
  return NativeThread(std::make_unique<Handle>(Handle{thread, std::move(state)}));
}

NativeThread::NativeThread(std::unique_ptr<Handle> handle) noexcept : handle_(std::move(handle)) {}
NativeThread::NativeThread() noexcept = default;
NativeThread::NativeThread(NativeThread&& other) noexcept = default;

NativeThread& NativeThread::operator=(NativeThread&& other) noexcept {
  if (this != &other) {
    if (handle_) ::pthread_detach(handle_->thread);
    handle_ = std::move(other.handle_);
  }
  return *this;
}

NativeThread::~NativeThread() {
  if (handle_) ::pthread_detach(handle_->thread);
}

bool NativeThread::join() {
  const std::unique_ptr<Handle> handle = std::move(handle_);
  if (!handle) return false;
  ::pthread_join(handle->thread, nullptr);
  return handle->state->ended_abnormally;
}

}  // namespace platform
