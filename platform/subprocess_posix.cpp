#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

#include "platform/os_error.h"
#include "platform/subprocess.h"
#include "platform/subprocess_native.h"

extern char** environ;

namespace platform {

namespace {

// While a thread writes to a pipe whose reader may be gone, the broken-pipe
// signal is blocked on that thread alone, and a signal the write raised is
// taken back before the mask is restored. The process's signal dispositions
// stay untouched, and the failed write shows up as EPIPE only.
class BrokenPipeSignalBlock {
 public:
  BrokenPipeSignalBlock() {
    ::sigemptyset(&pipe_signal_);
    ::sigaddset(&pipe_signal_, SIGPIPE);
    sigset_t pending;
    ::sigemptyset(&pending);
    ::sigpending(&pending);
    // A signal already pending belongs to someone else and is left alone.
    already_pending_ = ::sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_signal_, &saved_mask_);
  }
  BrokenPipeSignalBlock(const BrokenPipeSignalBlock&) = delete;
  BrokenPipeSignalBlock& operator=(const BrokenPipeSignalBlock&) = delete;
  ~BrokenPipeSignalBlock() {
    if (raised_ && !already_pending_) {
      const timespec no_wait{};
      while (::sigtimedwait(&pipe_signal_, nullptr, &no_wait) < 0 && errno == EINTR) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  }
  void note_raised() noexcept { raised_ = true; }

 private:
  sigset_t pipe_signal_;
  sigset_t saved_mask_;
  bool already_pending_ = false;
  bool raised_ = false;
};

// Keeps a new descriptor clear of 0, 1 and 2, which a process started with a
// closed standard stream hands out first: duplicating such a descriptor onto
// a standard stream in the child would clobber another pipe end.
PipeEnd above_standard_streams(FileHandle end) {
  if (end.get() > 2) return PipeEnd(std::move(end));
  FileHandle moved(::fcntl(end.get(), F_DUPFD_CLOEXEC, 3));
  if (!moved.is_open()) throw OsError("fcntl(F_DUPFD_CLOEXEC)", errno);
  return PipeEnd(std::move(moved));
}

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  pointers.reserve(texts.size() + 1);
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

class FileActions {
 public:
  FileActions() {
    if (const int rc = ::posix_spawn_file_actions_init(&actions_); rc != 0) {
      throw OsError("posix_spawn_file_actions_init", rc);
    }
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }

  // dup2 onto a standard stream clears close-on-exec on the copy alone.
  void dup_onto(const PipeEnd& end, int target) {
    if (const int rc = ::posix_spawn_file_actions_adddup2(&actions_, end.native(), target); rc != 0) {
      throw OsError("posix_spawn_file_actions_adddup2", rc);
    }
  }
  // Everything above the standard streams is close-on-exec already; closing
  // it in the child as well keeps out descriptors that other code of this
  // process opened carelessly.
  void close_from(int lowest) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    if (const int rc = ::posix_spawn_file_actions_addclosefrom_np(&actions_, lowest); rc != 0) {
      throw OsError("posix_spawn_file_actions_addclosefrom_np", rc);
    }
#else
    (void)lowest;
#endif
  }
  posix_spawn_file_actions_t* get() noexcept { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  // `own_group`: the child leads a new process group, named by its own id.
  explicit SpawnAttributes(bool own_group) {
    if (const int rc = ::posix_spawnattr_init(&attributes_); rc != 0) {
      throw OsError("posix_spawnattr_init", rc);
    }
    // The child starts with no signal blocked, whatever the spawning thread
    // has set, and with the default action for the broken-pipe signal (which
    // this process ignores) and for the ended-child signal (a parent of ours
    // may have ignored it, and an ignored one would keep the child from
    // waiting for its own children).
    sigset_t none;
    ::sigemptyset(&none);
    sigset_t defaults;
    ::sigemptyset(&defaults);
    ::sigaddset(&defaults, SIGPIPE);
    ::sigaddset(&defaults, SIGCHLD);
    ::posix_spawnattr_setsigmask(&attributes_, &none);
    ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
    int flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (own_group) {
      ::posix_spawnattr_setpgroup(&attributes_, 0);
      flags |= POSIX_SPAWN_SETPGROUP;
    }
    ::posix_spawnattr_setflags(&attributes_, static_cast<short>(flags));
  }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() noexcept { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

}  // namespace

namespace native_child {

const std::string_view START_CALL = "posix_spawn";
const int INVALID_ARGUMENT = EINVAL;

int write_to_pipe(NativeHandle pipe, std::string_view bytes) {
  BrokenPipeSignalBlock block;
  const int code = write_every_byte(pipe, bytes);
  if (reader_gone(code)) block.note_raised();
  return code;
}

Pipe make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) throw OsError("pipe2", errno);
  FileHandle read(fds[0]);
  FileHandle write(fds[1]);
  return {above_standard_streams(std::move(read)), above_standard_streams(std::move(write))};
}

std::vector<std::string> current_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) entries.emplace_back(*entry);
  return entries;
}

Started spawn(const ChildCommand& command, std::vector<std::string> environment, const ChildEnds& ends) {
  std::vector<std::string> arguments;
  arguments.reserve(command.arguments.size() + 1);
  arguments.push_back(command.program);
  arguments.insert(arguments.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv = pointers_to(arguments);
  std::vector<char*> envp = pointers_to(environment);

  FileActions actions;
  if (ends.in.is_open()) {
    actions.dup_onto(ends.in, 0);
    actions.dup_onto(ends.out, 1);
    actions.dup_onto(ends.err, 2);
  }
  actions.close_from(3);
  // A tied child on pipes leads a group of its own, so that kill() reaches
  // what it starts; one on this process's own streams stays in the
  // terminal's sight (see ChildLifetime).
  const bool own_group =
      command.lifetime == ChildLifetime::TiedToThisProcess && command.stdio == ChildStdio::Piped;
  SpawnAttributes attributes(own_group);

  // posix_spawn takes the path as execve does, relative to the current
  // directory; posix_spawnp searches PATH for a name without a slash.
  const bool search = command.lookup == ProgramLookup::Command;
  const auto spawn_call = search ? ::posix_spawnp : ::posix_spawn;
  const char* const call = search ? "posix_spawnp" : "posix_spawn";
  pid_t pid = 0;
  const int rc =
      spawn_call(&pid, command.program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data());
  if (rc != 0) throw OsError(std::string(call) + "(" + command.program + ")", rc);
  return {pid, static_cast<std::uint32_t>(pid), own_group};
}

// While the child is an unreaped zombie, neither its id nor that of the
// group it leads can pass to another process.
std::uint32_t wait_for_end(std::intptr_t process) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(process), &info, WEXITED | WNOWAIT) != 0) {
    if (errno != EINTR) throw OsError("waitid", errno);
  }
  const auto status = static_cast<std::uint32_t>(info.si_status);
  // The exit status as a parent's wait reports it: its low eight bits.
  if (info.si_code == CLD_EXITED) return status & 0xFFu;
  return 128u + status;
}

bool terminate(std::intptr_t process, bool group) noexcept {
  const auto pid = static_cast<pid_t>(process);
  return ::kill(group ? -pid : pid, SIGKILL) == 0;
}

void release(std::intptr_t process, bool ended) noexcept {
  if (!ended) return;
  int status = 0;
  ::waitpid(static_cast<pid_t>(process), &status, WNOHANG);
}

}  // namespace native_child

}  // namespace platform
