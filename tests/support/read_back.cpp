/*
 * Collects what files, directories, pipes and child processes hold, so that tests can compare it.
 * A child run involves three threads: the caller feeds and drains stdin and stdout, a second
 * drains stderr, and a watchdog kills the child if the run lasts too long. The kill also ends a
 * read that hangs on the child's pipes, so the caller gets its result either way.
 */
#include "tests/support/read_back.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>
#include <thread>

#include "platform/path.h"

namespace ssap::testing {

std::optional<std::string> file_bytes(const std::string& path) {
  std::ifstream in(platform::native_path(path), std::ios::binary);
  if (!in.is_open()) return std::nullopt;
  std::ostringstream bytes;
  // An empty file sets the fail bit on this stream, yet the result is still an empty string rather
  // than nothing.
  bytes << in.rdbuf();
  return bytes.str();
}

std::string pipe_bytes(platform::PipeEnd& pipe) {
  std::string bytes;
  std::array<char, 4096> buffer;
  while (const std::size_t count = pipe.read_some(buffer)) bytes.append(buffer.data(), count);
  return bytes;
}

std::string line_from(platform::PipeEnd& pipe) {
  std::string line;
  char byte = 0;
  while (pipe.read_some({&byte, 1}) == 1 && byte != '\n') line += byte;
  return line;
}

std::vector<std::string> entries_of(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code unreadable;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::u8path(dir), unreadable)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order, so tests rely on this sort.
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// Far longer than any run of a test takes, even under Wine or a sanitizer.
constexpr std::chrono::seconds RUN_BOUND{120};

// Ends `child` unless the run is over within RUN_BOUND, so that a program
// that hangs fails its test with a message instead of hanging it.
class Watchdog {
 public:
  explicit Watchdog(platform::ChildProcess& child)
      : thread_([this, &child] {
          std::unique_lock<std::mutex> lock(mutex_);
          // The predicate covers wake-ups without cause, and a stop that came before this wait
          // began.
          if (!over_.wait_for(lock, RUN_BOUND, [this] { return done_; })) {
            fired_ = true;
            child.kill();
          }
        }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() { stop(); }

  // Whether it had to end the child.
  bool stop() {
    {
      const std::lock_guard<std::mutex> guard(mutex_);
      done_ = true;
    }
    over_.notify_all();
    // After the join nothing else touches fired_, so it is read without the lock. The destructor
    // may call stop again, when there is no thread left to join.
    if (thread_.joinable()) thread_.join();
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable over_;
  bool done_ = false;
  bool fired_ = false;
  // Declared last because the thread starts in the constructor and uses all the members above,
  // which must exist by then.
  std::thread thread_;
};

}  // namespace

ChildRun run_child(platform::ChildCommand command, ChildStdout stdout_mode, const std::function<void()>& meanwhile) {
  command.stdio = platform::ChildStdio::Piped;
  platform::ChildProcess child = platform::ChildProcess::start(command);
  Watchdog watchdog(child);
  platform::PipeEnd in = child.take_stdin();
  ChildRun run;
  std::jthread err_reader([&run, pipe = child.take_stderr()]() mutable { run.err = pipe_bytes(pipe); });
  platform::PipeEnd out = child.take_stdout();
  // Closed before stdin ends, so a child that reads its whole input first finds its output already
  // gone when it writes.
  if (stdout_mode == ChildStdout::ClosedBeforeInput) out.close();
  in.close();
  if (meanwhile) meanwhile();
  if (stdout_mode == ChildStdout::Read) run.out = pipe_bytes(out);
  err_reader.join();
  run.status = child.wait();
  // Stopped only after the wait, so the time limit covers a child that closes its pipes but does
  // not exit.
  if (watchdog.stop()) {
    run.err += "\n(ended by the test: " + command.program + " still ran after " + std::to_string(RUN_BOUND.count()) +
               " seconds)\n";
  }
  return run;
}

bool stderr_as_expected(std::string_view err, std::string_view expected) {
  // Expecting "open x: " accepts "open x: No such file", while expecting "done" accepts nothing
  // but "done".
  return expected.ends_with(": ") ? err.starts_with(expected) : err == expected;
}

}  // namespace ssap::testing
