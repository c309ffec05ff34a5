// Native threads with a chosen name and stack size, for the run loop's
// workers, and the one store of the name each thread runs under. A body that
// ends by an exception is recorded, not fatal.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/os_error.h"

namespace platform {

// The system refused a new thread for lack of resources (a limit on threads
// or memory); the caller may do the work itself instead.
class ThreadRefused : public OsError {
 public:
  using OsError::OsError;
};

class NativeThread {
 public:
  // Starts `body` on a new thread named `name` (best effort; an empty name
  // leaves the system's name as the starting thread's) whose stack holds at
  // least `stack_size` bytes. Throws ThreadRefused, or OsError for any other
  // refusal.
  static NativeThread start(std::string_view name, std::size_t stack_size, std::function<void()> body);

  // No thread: stands for work done on the caller's own thread.
  NativeThread() noexcept;
  NativeThread(NativeThread&& other) noexcept;
  NativeThread& operator=(NativeThread&& other) noexcept;
  NativeThread(const NativeThread&) = delete;
  NativeThread& operator=(const NativeThread&) = delete;
  // A thread that was not joined is let go: it runs on, owning its body.
  ~NativeThread();

  // Waits for the thread to end. True when the body ended by an exception
  // (never for no thread).
  bool join();

 private:
  struct Handle;
  explicit NativeThread(std::unique_ptr<Handle> handle) noexcept;
  std::unique_ptr<Handle> handle_;
};

// The name the calling thread runs under: the one a NativeThread was
// started under, else the one given by name_this_thread; empty otherwise.
std::string_view this_thread_name() noexcept;

// Names the calling thread for this_thread_name, for a thread that was not
// started as a NativeThread; the system's name stays as it is. The name is
// not copied: it must stay valid for as long as the thread may ask for it.
void name_this_thread(std::string_view name) noexcept;

}  // namespace platform
