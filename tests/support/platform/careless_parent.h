// What a careless parent does to the processes it starts, for the tests that
// check that the program copes with it. Only the tests and the test doubles
// link this.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// For its scope, this process ignores the signals whose disposition its
// children inherit and that the program relies on: the ended-child and the
// broken-pipe signal (POSIX; nothing on Windows). The former actions come
// back at the end.
class InheritedSignalsIgnored {
 public:
  InheritedSignalsIgnored();
  InheritedSignalsIgnored(const InheritedSignalsIgnored&) = delete;
  InheritedSignalsIgnored& operator=(const InheritedSignalsIgnored&) = delete;
  ~InheritedSignalsIgnored();

 private:
  struct Saved;
  std::unique_ptr<Saved> saved_;
};

// Blocks the four interruption signals on the calling thread for good, as a
// parent that forgot its own mask would pass them on (POSIX; nothing on
// Windows).
void block_interruption_signals();

// Lowers this process's limit on open descriptors, which its children
// inherit, to `count` (POSIX: the soft RLIMIT_NOFILE; nothing on Windows,
// whose handles have no such limit). Throws OsError.
void limit_open_files(std::size_t count);

// Closes standard stream `fd` (0, 1 or 2) and puts nothing in its place: the
// next file opened can get its number (POSIX) or its handle value (Windows).
void close_standard_stream(int fd);

// Leaves standard stream `fd` (1 or 2) taking no more than fits: POSIX sets
// O_NONBLOCK on the open file, which every process sharing it sees; Windows
// puts a pipe in PIPE_NOWAIT mode. Throws OsError when the system refuses.
void make_stream_nonblocking(int fd);

// Runs `arguments` (the program first) in this process's place, with the
// state this process is in: POSIX replaces the process; Windows, which cannot,
// starts the program on this process's standard handles (none for one that
// was closed), waits for it and ends with its exit code. Throws OsError when
// the program cannot be started.
[[noreturn]] void run_in_place(const std::vector<std::string>& arguments);

}  // namespace platform
