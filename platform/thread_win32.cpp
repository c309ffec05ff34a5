#include <windows.h>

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

DWORD WINAPI thread_main(void* raw) {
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
  return 0;
}

// The errors with which CreateThread says that memory or address space for
// one more thread is lacking.
bool is_resource_shortage(DWORD error) {
  return error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY || error == ERROR_COMMITMENT_LIMIT ||
         error == ERROR_MAX_THRDS_REACHED;
}

}  // namespace

struct NativeThread::Handle {
  HANDLE thread;
  std::shared_ptr<ThreadState> state;
};

NativeThread NativeThread::start(std::string_view name, std::size_t stack_size, std::function<void()> body) {
  auto state = std::make_shared<ThreadState>();
  state->name = std::string(name);
  state->body = std::move(body);

  // The new thread takes over this reference; it stays ours if the start fails.
  auto passed = std::make_unique<std::shared_ptr<ThreadState>>(state);
  const HANDLE thread =
      ::CreateThread(nullptr, stack_size, thread_main, passed.get(), STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) {
    const DWORD error = ::GetLastError();
    if (is_resource_shortage(error)) throw ThreadRefused("CreateThread", static_cast<int>(error));
    throw OsError("CreateThread", static_cast<int>(error));
  }
  static_cast<void>(passed.release());
  return NativeThread(std::make_unique<Handle>(Handle{thread, std::move(state)}));
}

NativeThread::NativeThread(std::unique_ptr<Handle> handle) noexcept : handle_(std::move(handle)) {}
NativeThread::NativeThread() noexcept = default;
NativeThread::NativeThread(NativeThread&& other) noexcept = default;

NativeThread& NativeThread::operator=(NativeThread&& other) noexcept {
  if (this != &other) {
    if (handle_) ::CloseHandle(handle_->thread);
    handle_ = std::move(other.handle_);
  }
  return *this;
}

NativeThread::~NativeThread() {
  if (handle_) ::CloseHandle(handle_->thread);
}

bool NativeThread::join() {
  const std::unique_ptr<Handle> handle = std::move(handle_);
  if (!handle) return false;
  ::WaitForSingleObject(handle->thread, INFINITE);
  ::CloseHandle(handle->thread);
  return handle->state->ended_abnormally;
}

}  // namespace platform
