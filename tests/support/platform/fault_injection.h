// Failing system calls on demand, for the tests that check how the program
// copes with them (POSIX with glibc only). The library interposes the calls
// the program makes: open, openat, mkdir, rmdir, unlink, unlinkat, fdopendir,
// readdir, stat, lstat, fstatat, pipe2, posix_spawn, posix_spawnp, read,
// write, close, pthread_create, mmap, mprotect, malloc, calloc, realloc
// (operator new goes through malloc), kill and waitid. Its 64-bit variants count as the same
// function: "open" covers open and open64.
//
// Armed, call number `nth` (1-based, over all threads) of one function fails
// as the real call would: -1 (NULL for fdopendir, readdir, malloc, calloc and
// realloc, MAP_FAILED for mmap) with errno set to `error`, or `error` itself
// returned by pthread_create and posix_spawn; every other call passes
// through. A readdir fails the way glibc's does: NULL with errno set.
//
// Linked into a test program, it is armed through the functions below. Under
// LD_PRELOAD it is armed from the environment instead, read once as the
// process starts and then removed (with LD_PRELOAD) so that the processes it
// starts run unhindered:
//   SSAP_FAULT_FUNCTION, SSAP_FAULT_AT, SSAP_FAULT_ERRNO  as arm() takes them;
//   SSAP_FAULT_COUNTS  a file that gets, as the process exits, one line
//                      "function calls" per interposed function.
#pragma once

#include <cstddef>
#include <string_view>

namespace fault_injection {

// Call number `nth` of `function`, counted from now on, fails with `error`;
// replaces any fault armed before. Throws std::invalid_argument for a
// function the library does not interpose or an `nth` of 0.
void arm(std::string_view function, unsigned long nth, int error);

// No call fails any more.
void disarm();

// Whether the armed failure has happened since the last arm().
bool fired();

// Before call number `nth` of `function`, counted from now on, `callback`
// runs with `context` on the calling thread and the call then goes on as it
// would have; for a test that changes the world between two calls of the
// code under test. Independent of the armed fault. Throws as arm() does.
void run_before(std::string_view function, unsigned long nth, void (*callback)(void*), void* context);

// Whether the callback has run since the last run_before().
bool ran_before();

// The next `count` writes to descriptor `fd`, counted from now on, move at
// most `most` bytes each of those they are given, as a full pipe makes a
// write do; a limit of 0 moves nothing and returns 0. Replaces the limit set
// before. Writes to other descriptors, and to `fd` before the limit was set,
// go through whole.
void limit_writes(int fd, std::size_t most, unsigned long count);

// How many writes the limit has cut short since it was set.
unsigned long shortened_writes();

// A fault armed for the scope.
class ScopedFault {
 public:
  ScopedFault(std::string_view function, unsigned long nth, int error);
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;
  ~ScopedFault();

  bool fired() const;
};

// A write limit for the scope.
class ScopedWriteLimit {
 public:
  ScopedWriteLimit(int fd, std::size_t most, unsigned long count);
  ScopedWriteLimit(const ScopedWriteLimit&) = delete;
  ScopedWriteLimit& operator=(const ScopedWriteLimit&) = delete;
  ~ScopedWriteLimit();

  unsigned long shortened() const;
};

}  // namespace fault_injection
