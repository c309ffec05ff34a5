/*
 * Runs a child with its output on the far side of a new pseudo-terminal and collects that output
 * from the master side. The calling thread reads while a second thread waits for the child,
 * because a child that fills the terminal's buffer stalls until somebody reads. When the child has
 * ended, the waiting thread closes this process's own hold on the terminal, which lets the reading
 * loop finish. The results of both threads are looked at after the join.
 */
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/file_handle.h"
#include "platform/os_error.h"
#include "tests/support/platform/exec_arrays.h"
#include "tests/support/platform/pseudo_terminal.h"

extern char** environ;

namespace platform {

namespace {

// "NAME=value" entries of this process's environment with `changes` applied.
std::vector<std::string> changed_environment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  for (const EnvChange& change : changes) {
    // The '=' must follow the name directly, so a change to PATH drops "PATH=/bin" but keeps
    // "PATHEXT=x". Old entries go before the new one is added, so the name does not appear twice.
    std::erase_if(entries, [&change](const std::string& entry) {
      return entry.size() > change.name.size() && entry.starts_with(change.name) && entry[change.name.size()] == '=';
    });
    // A change without a value ends as a plain removal.
    if (change.value) entries.push_back(change.name + "=" + *change.value);
  }
  return entries;
}

// Undoes posix_spawn_file_actions_init.
struct FileActions {
  posix_spawn_file_actions_t actions;
  FileActions() {
    if (const int error = posix_spawn_file_actions_init(&actions)) throw OsError("posix_spawn_file_actions_init", error);
  }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
};

}  // namespace

TerminalRun run_on_terminal(const std::string& program, const std::vector<std::string>& arguments,
                            const std::vector<EnvChange>& env_changes) {
  // O_NOCTTY keeps the terminal from becoming this process's controlling terminal, and O_CLOEXEC
  // keeps the descriptor out of the child.
  const FileHandle master(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!master.is_open()) throw OsError("posix_openpt", errno);
  if (grantpt(master.get()) != 0) throw OsError("grantpt", errno);
  // The terminal side cannot be opened before it is unlocked.
  if (unlockpt(master.get()) != 0) throw OsError("unlockpt", errno);
  std::array<char, 128> name{};
  if (const int error = ptsname_r(master.get(), name.data(), name.size())) throw OsError("ptsname_r", error);
  // Held until the child has ended, so that the terminal stays open however
  // early the child closes its side; then a read of the master ends.
  FileHandle terminal(::open(name.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
  if (!terminal.is_open()) throw OsError(std::string("open ") + name.data(), errno);

  FileActions files;
  posix_spawn_file_actions_addopen(&files.actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 do not inherit close-on-exec, so the child keeps 1 and 2 while the
  // original descriptor closes.
  posix_spawn_file_actions_adddup2(&files.actions, terminal.get(), 1);
  posix_spawn_file_actions_adddup2(&files.actions, terminal.get(), 2);
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_texts = changed_environment(env_changes);
  std::vector<char*> argv = pointers_to(argv_texts);
  std::vector<char*> envp = pointers_to(env_texts);
  pid_t pid = 0;
  // posix_spawn returns its error number instead of setting errno.
  if (const int error = posix_spawn(&pid, program.c_str(), &files.actions, nullptr, argv.data(), envp.data())) {
    throw OsError("posix_spawn " + program, error);
  }

  int wait_status = 0;
  int wait_error = 0;
  std::thread waiter([&] {
    while (waitpid(pid, &wait_status, 0) < 0) {
      if (errno != EINTR) {
        wait_error = errno;
        break;
      }
    }
    ::close(terminal.release());
  });
  TerminalRun run{0, {}};
  std::array<char, 4096> buffer{};
  int read_error = 0;
  for (;;) {
    const ssize_t got = ::read(master.get(), buffer.data(), buffer.size());
    if (got > 0) {
      run.output.append(buffer.data(), static_cast<std::size_t>(got));
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      // EIO: every side of the terminal has been closed.
      if (got < 0 && errno != EIO) read_error = errno;
      break;
    }
  }
  // The waiter writes wait_status and wait_error without a lock, so they may be read only after
  // this join.
  waiter.join();
  if (wait_error != 0) throw OsError("waitpid", wait_error);
  if (read_error != 0) throw OsError("read of the pseudo-terminal", read_error);
  // An exit with code 3 gives 3, and a death by signal 11 gives 128 + 11 = 139.
  run.status = WIFEXITED(wait_status) ? static_cast<std::uint32_t>(WEXITSTATUS(wait_status))
                                      : 128u + static_cast<std::uint32_t>(WTERMSIG(wait_status));
  return run;
}

}  // namespace platform
