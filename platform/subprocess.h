// Child processes whose three standard streams are pipes to this process.
// The child inherits its three pipe ends and nothing else of ours: every
// other descriptor (POSIX) or handle (Windows) stays behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/file_handle.h"

namespace platform {

// This process's end of one pipe; closed when released.
class PipeEnd {
 public:
  PipeEnd() noexcept = default;
  explicit PipeEnd(FileHandle handle) noexcept : handle_(std::move(handle)) {}

  bool is_open() const noexcept { return handle_.is_open(); }
  // The descriptor (POSIX) or handle (Windows), for the platform layer.
  NativeHandle native() const noexcept { return handle_.get(); }
  void close() noexcept { handle_.close(); }

  // Writes every byte; false when the reading side has gone away, in which
  // case the rest is dropped (no broken-pipe signal reaches the process).
  // Throws OsError for any other failure.
  bool write_all(std::string_view bytes);
  // Reads what is available, up to `buffer.size()` bytes, waiting for at
  // least one; 0 means end of input. Throws OsError.
  std::size_t read_some(std::span<char> buffer) { return platform::read_some(handle_.get(), buffer, ""); }

 private:
  FileHandle handle_;
};

// One change to the environment a child starts with: set `name` to `value`,
// or remove it when `value` is empty.
struct EnvChange {
  std::string name;
  std::optional<std::string> value;
};

enum class ChildStdio {
  Piped,     // three new pipes, this process holds the other ends
  Inherited  // the child shares this process's own standard streams
};

// How ChildCommand::program names the file to start.
enum class ProgramLookup {
  // A path, taken as it is: one without a directory names a file in the
  // current directory, and no list of directories is searched.
  Path,
  // A command: a name without a directory is looked up the way the system
  // looks up commands (POSIX: PATH; Windows: CreateProcessW's search, with
  // ".exe" added). One with a directory is a path.
  Command
};

enum class ChildLifetime {
  Own,  // the child may outlive this process
  // Windows: the child, and every process it starts, is in a job object
  // that ends them all when this process ends, even when it is ended from
  // outside. POSIX has no such tie; a process that must not leave such a
  // child behind ends it itself with kill(), as on an interruption. A POSIX
  // child on pipes leads a process group of its own, which every process it
  // starts joins unless it leaves it, and kill() ends that whole group. One
  // that shares this process's standard streams stays in this process's
  // group, where the terminal lets it read and its interrupt reaches it.
  TiedToThisProcess
};

struct ChildCommand {
  std::string program;
  // Arguments after the program itself.
  std::vector<std::string> arguments;
  // Applied in order to this process's current environment; names compare
  // as the platform compares environment names.
  std::vector<EnvChange> env_changes;
  ChildStdio stdio = ChildStdio::Piped;
  ProgramLookup lookup = ProgramLookup::Path;
  ChildLifetime lifetime = ChildLifetime::Own;
};

// One started child. Neither copied nor moved: every object stands for a
// child that was started, so a wait always names that child and can never
// turn into a wait for any child of the process (which would reap another
// thread's).
class ChildProcess {
 public:
  // Starts the child in this process's current directory. Throws OsError
  // naming the call that failed.
  static ChildProcess start(const ChildCommand& command);

  ChildProcess(ChildProcess&&) = delete;
  ChildProcess& operator=(ChildProcess&&) = delete;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // Closes the pipe ends still held and reaps a child that wait() saw end;
  // the child is neither waited for nor killed.
  ~ChildProcess();

  // This process's ends of the child's pipes; each can be taken once, and
  // is closed (not open) for inherited streams.
  PipeEnd take_stdin() noexcept { return std::move(stdin_); }
  PipeEnd take_stdout() noexcept { return std::move(stdout_); }
  PipeEnd take_stderr() noexcept { return std::move(stderr_); }

  // Waits without a time limit and returns the exit code as the system
  // reports it (POSIX: a child killed by signal N gives 128 + N). Threads
  // may wait at the same time; each gets the code. Throws OsError.
  std::uint32_t wait();

  // Ends the child at once (POSIX: SIGKILL; Windows: exit code 1), unless
  // wait() has seen it end already. A POSIX child that leads a process group
  // of its own (see ChildLifetime) has the signal sent to its whole group,
  // also once it has ended: what it started may still run there. Safe at
  // any time, also while another thread waits: the child stays unreaped
  // until this object goes, so its id, and its group's, name nothing else.
  // Answers whether the signal (Windows: the termination) was sent.
  bool kill() noexcept;

  std::uint32_t id() const noexcept { return id_; }

 private:
  ChildProcess(std::intptr_t process, std::uint32_t id, bool leads_group, PipeEnd in, PipeEnd out,
               PipeEnd err) noexcept
      : process_(process),
        id_(id),
        leads_group_(leads_group),
        stdin_(std::move(in)),
        stdout_(std::move(out)),
        stderr_(std::move(err)) {}

  const std::intptr_t process_;  // pid on POSIX, process handle on Windows
  const std::uint32_t id_;
  const bool leads_group_;  // POSIX: kill() ends the child's whole process group
  // Guards exit_code_, which wait() sets once it has seen the child end.
  std::mutex exit_lock_;
  std::optional<std::uint32_t> exit_code_;
  PipeEnd stdin_;
  PipeEnd stdout_;
  PipeEnd stderr_;
};

}  // namespace platform
