#include <string>
#include <utility>

#include "platform/system.h"
#include "platform/thread.h"
#include "platform/thread_native.h"

namespace platform {

namespace {

struct ThreadState {
  std::string name;
  std::function<void()> body;
  bool ended_abnormally = false;  // written by the thread, read after the join
};

// A view, into the running thread's own state for a NativeThread: a
// thread-local with a destructor is not safe on mingw-w64.
thread_local std::string_view t_name;

}  // namespace

struct NativeThread::Handle {
  native_thread::Id thread;
  std::shared_ptr<ThreadState> state;
};

void native_thread::run(void* start_argument) noexcept {
  const std::unique_ptr<std::shared_ptr<ThreadState>> passed(static_cast<std::shared_ptr<ThreadState>*>(start_argument));
  const std::shared_ptr<ThreadState> state = std::move(*passed);
  t_name = state->name;
  if (!state->name.empty()) {
    try {
      set_os_thread_name(state->name);
    } catch (...) {
      // The system's name is for debuggers only; the body runs all the same.
    }
  }
  try {
    state->body();
  } catch (...) {
    state->ended_abnormally = true;
  }
  // The body's captures go now, on this thread, while the creator may be gone.
  state->body = nullptr;
  t_name = {};
}

NativeThread NativeThread::start(std::string_view name, std::size_t stack_size, std::function<void()> body) {
  auto state = std::make_shared<ThreadState>();
  state->name = std::string(name);
  state->body = std::move(body);
  // Everything that can fail is made before the thread starts: a thread
  // that runs without a handle could be neither joined nor let go, and its
  // body may refer to its creator's frame.
  auto handle = std::make_unique<Handle>(Handle{{}, state});
  // The new thread takes over this reference; it stays ours if the start fails.
  auto passed = std::make_unique<std::shared_ptr<ThreadState>>(std::move(state));
  handle->thread = native_thread::start(stack_size, passed.get());
  static_cast<void>(passed.release());
  return NativeThread(std::move(handle));
}

NativeThread::NativeThread(std::unique_ptr<Handle> handle) noexcept : handle_(std::move(handle)) {}
NativeThread::NativeThread() noexcept = default;
NativeThread::NativeThread(NativeThread&& other) noexcept = default;

NativeThread& NativeThread::operator=(NativeThread&& other) noexcept {
  if (this != &other) {
    if (handle_) native_thread::let_go(handle_->thread);
    handle_ = std::move(other.handle_);
  }
  return *this;
}

NativeThread::~NativeThread() {
  if (handle_) native_thread::let_go(handle_->thread);
}

bool NativeThread::join() {
  const std::unique_ptr<Handle> handle = std::move(handle_);
  if (!handle) return false;
  native_thread::join(handle->thread);
  return handle->state->ended_abnormally;
}

std::string_view this_thread_name() noexcept { return t_name; }

void name_this_thread(std::string_view name) noexcept { t_name = name; }

}  // namespace platform
