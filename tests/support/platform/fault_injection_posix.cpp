// Interposes the system calls named in fault_injection.h. A wrapper counts
// the call, fails it when it is the armed one, and otherwise forwards it to
// the next definition (the C library's), found with dlsym(RTLD_NEXT). The
// allocation functions forward to glibc's __libc_* entry points instead:
// dlsym allocates, and would recurse into them.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "tests/support/platform/fault_injection.h"

extern "C" {
// glibc exports these entry points, but its headers do not declare them.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
}

namespace fault_injection {

namespace {

// The values index both NAMES and `calls`, so FUNCTION_COUNT has to stay last and a new function
// needs its string at the same position in NAMES.
enum Function : int {
  OPEN, OPENAT, MKDIR, RMDIR, UNLINK, UNLINKAT, FDOPENDIR, READDIR, STAT, LSTAT, FSTAT, FSTATAT, FCHMOD,
  FCHMODAT, READLINK, GETCWD, SETENV, PIPE2, POSIX_SPAWN, POSIX_SPAWNP, READ, WRITE, CLOSE, PTHREAD_CREATE,
  MMAP, MPROTECT, MALLOC, CALLOC, REALLOC, KILL, WAITID, FUNCTION_COUNT
};

// In the order of Function: CLOSE is 22, and so is the index of "close". A string too few would
// still compile and leave a null pointer at the end, which function_named would then read.
constexpr std::array<const char*, FUNCTION_COUNT> NAMES = {
    "open",  "openat", "mkdir",  "rmdir",   "unlink",   "unlinkat", "fdopendir",   "readdir",      "stat",
    "lstat", "fstat",  "fstatat", "fchmod", "fchmodat", "readlink", "getcwd",      "setenv",       "pipe2",
    "posix_spawn", "posix_spawnp", "read", "write", "close", "pthread_create", "mmap", "mprotect", "malloc",
    "calloc", "realloc", "kill", "waitid"};

// Equals no Function value, so storing it in `armed` or `hooked` switches that feature off;
// `limited_fd` uses it for "no descriptor".
constexpr int NONE = -1;

// The library's whole state: plain atomics, constant-initialised, so that a
// call made before this library's constructor ran finds it ready.
std::array<std::atomic<unsigned long>, FUNCTION_COUNT> calls{};
// The armed fault. `armed_calls` advances only while `armed` names the function being called,
// unlike `calls`, which counts from the process's start.
std::atomic<int> armed{NONE};
std::atomic<unsigned long> armed_calls{0};
std::atomic<unsigned long> armed_nth{0};
std::atomic<int> armed_error{0};
std::atomic<bool> has_fired{false};
// The callback has its own index, count and target number, so it and the fault can watch the same
// function at different calls.
std::atomic<int> hooked{NONE};
std::atomic<unsigned long> hooked_calls{0};
std::atomic<unsigned long> hooked_nth{0};
std::atomic<void (*)(void*)> hook_callback{nullptr};
std::atomic<void*> hook_context{nullptr};
std::atomic<bool> hook_ran{false};
std::atomic<int> limited_fd{NONE};
std::atomic<std::size_t> write_limit{0};
std::atomic<unsigned long> limited_writes_left{0};
std::atomic<unsigned long> writes_shortened{0};
// Zero-filled at start; a first byte of NUL means that no counts file was asked for.
char counts_path[4096];

// Compares whole names, so "open64" gives NONE although the calls to it are counted as "open".
int function_named(std::string_view name) {
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    if (name == NAMES[static_cast<std::size_t>(f)]) return f;
  }
  return NONE;
}

// `already` calls of the function count as made: the environment arms from
// the process's start, the API from the moment it is called.
void arm_function(int function, unsigned long nth, int error, unsigned long already) {
  // Switched off first and published last: a call that reads the new index from `armed` also sees
  // the number, error and count stored before it.
  armed.store(NONE);
  armed_calls.store(already);
  armed_nth.store(nth);
  armed_error.store(error);
  has_fired.store(false);
  armed.store(function);
}

// Counts the call and runs the callback due before it; the error it is to
// fail with, or 0 when it goes through.
int fault(Function function) {
  // Relaxed is enough, since this total orders no other data.
  calls[static_cast<std::size_t>(function)].fetch_add(1, std::memory_order_relaxed);
  // fetch_add returns the old value, so + 1 is this call's own number: with nth 3, the call that
  // finds 2 in the counter runs the callback. The counter moves before the callback runs, so a
  // call to the same function from inside the callback gets 4 and does not run it again.
  if (hooked.load() == function && hooked_calls.fetch_add(1) + 1 == hooked_nth.load()) {
    // Interposed calls made by the callback take their numbers in the armed fault before the outer
    // call does. With both set to the first open, an open inside the callback is the one that
    // fails.
    hook_callback.load()(hook_context.load());
    hook_ran.store(true);
  }
  // Each matching call draws a distinct number, so even with several threads one call hits the
  // target. The function stays armed afterwards, but later calls have higher numbers and pass.
  if (armed.load() != function || armed_calls.fetch_add(1) + 1 != armed_nth.load()) return 0;
  has_fired.store(true);
  return armed_error.load();
}

// For the calls that report their error in errno.
bool fails(Function function) {
  // errno is left alone when the call goes through; the real function sets it if need be.
  const int error = fault(function);
  if (error != 0) errno = error;
  return error != 0;
}

// How much of `size` bytes a write to `fd` may move.
std::size_t allowed_bytes(int fd, std::size_t size) {
  // Writes to other descriptors return here without using up the limit.
  if (limited_fd.load() != fd) return size;
  // Takes one unit of the remaining count without letting it drop below zero; a failed exchange
  // reloads `left`, so zero is tested again.
  unsigned long left = limited_writes_left.load();
  do {
    if (left == 0) return size;
  } while (!limited_writes_left.compare_exchange_weak(left, left - 1));
  const std::size_t most = write_limit.load();
  // A write that already fits has used up its unit but is not counted as shortened. With a limit
  // of 5 bytes for 2 writes, writes of 3, 10 and 10 bytes move 3, 5 and 10, and the shortened
  // count is 1.
  if (size <= most) return size;
  writes_shortened.fetch_add(1);
  return most;
}

// Looks up the definition that follows this library in the search order. Nothing checks that
// Pointer matches the named function, so the caller must get the signature right.
template <typename Pointer>
Pointer next(const char* name) {
  return reinterpret_cast<Pointer>(::dlsym(RTLD_NEXT, name));
}

// The counts file is written with the real calls, so that writing it counts
// nothing and fails nothing.
void write_counts() {
  if (counts_path[0] == '\0') return;
  const auto real_open = next<int (*)(const char*, int, ...)>("open");
  const auto real_write = next<ssize_t (*)(int, const void*, size_t)>("write");
  const auto real_close = next<int (*)(int)>("close");
  const int fd = real_open(counts_path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return;
  for (int f = 0; f < FUNCTION_COUNT; ++f) {
    char line[64];
    // 64 bytes are ample: the longest name has 14 characters and a 64-bit count at most 20 digits,
    // which makes 36 with the space and the newline.
    const int length = std::snprintf(line, sizeof line, "%s %lu\n", NAMES[static_cast<std::size_t>(f)],
                                     calls[static_cast<std::size_t>(f)].load());
    if (length > 0) real_write(fd, line, static_cast<size_t>(length));
  }
  real_close(fd);
}

// Gives 0 for text that is not wholly a number, such as "12x". The caller takes 0 as unusable,
// both for the call number and for the error.
unsigned long decimal(const char* text) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 10);
  return end != text && *end == '\0' ? value : 0;
}

// Arms from the environment and takes the variables (and the preload that
// brought this library in) out of it, so that no child inherits the fault.
__attribute__((constructor)) void arm_from_environment() {
  const char* function = std::getenv("SSAP_FAULT_FUNCTION");
  const char* nth = std::getenv("SSAP_FAULT_AT");
  const char* error = std::getenv("SSAP_FAULT_ERRNO");
  const char* counts = std::getenv("SSAP_FAULT_COUNTS");
  // With none of the variables set, the environment stays as it is, LD_PRELOAD included.
  if (function == nullptr && nth == nullptr && error == nullptr && counts == nullptr) return;
  // Copied because the path is needed at exit, long after the variable has been removed.
  if (counts != nullptr) std::snprintf(counts_path, sizeof counts_path, "%s", counts);
  // A fault needs all three variables; if one is missing or unusable, nothing is armed, but the
  // variables are still removed below.
  if (function != nullptr && nth != nullptr && error != nullptr) {
    const int index = function_named(function);
    const unsigned long at = decimal(nth);
    const auto number = static_cast<int>(decimal(error));
    // Numbered from the process's start, as the counts file counts.
    if (index != NONE && at != 0 && number != 0) {
      // If 2 opens were made before this constructor ran and SSAP_FAULT_AT is 5, the count starts
      // at 2 and the third open from here fails.
      arm_function(index, at, number, calls[static_cast<std::size_t>(index)].load());
    }
  }
  for (const char* name : {"SSAP_FAULT_FUNCTION", "SSAP_FAULT_AT", "SSAP_FAULT_ERRNO", "SSAP_FAULT_COUNTS",
                           "LD_PRELOAD"}) {
    ::unsetenv(name);
  }
}

// Runs on a normal exit; a process ended by _exit or by a signal writes no counts.
__attribute__((destructor)) void counts_at_exit() { write_counts(); }

// Turns the public arguments into an index for arm and run_before. Both call it before they store
// anything, so a rejected request leaves the earlier fault or callback in place.
int checked_function(std::string_view function, unsigned long nth) {
  const int index = function_named(function);
  if (index == NONE) throw std::invalid_argument("no fault can be injected into " + std::string(function));
  if (nth == 0) throw std::invalid_argument("calls are counted from 1");
  return index;
}

}  // namespace

void arm(std::string_view function, unsigned long nth, int error) {
  const int index = checked_function(function, nth);
  // fault() returns 0 for a call that goes through, so an error of 0 could not be told from
  // success.
  if (error == 0) throw std::invalid_argument("a failure needs an error number");
  arm_function(index, nth, error, 0);
}

// Leaves has_fired as it is, so fired() still answers for the last fault after it has been
// disarmed.
void disarm() { armed.store(NONE); }

bool fired() { return has_fired.load(); }

void run_before(std::string_view function, unsigned long nth, void (*callback)(void*), void* context) {
  const int index = checked_function(function, nth);
  // The same order as in arm_function: off first, the index last, so that a call seeing the new
  // index finds its callback and context in place.
  hooked.store(NONE);
  hooked_calls.store(0);
  hooked_nth.store(nth);
  hook_callback.store(callback);
  hook_context.store(context);
  hook_ran.store(false);
  hooked.store(index);
}

bool ran_before() { return hook_ran.load(); }

void limit_writes(int fd, std::size_t most, unsigned long count) {
  // The old descriptor is released before the limit and the count change, and the new one is
  // stored once they are ready.
  limited_fd.store(NONE);
  write_limit.store(most);
  limited_writes_left.store(count);
  writes_shortened.store(0);
  limited_fd.store(fd);
}

unsigned long shortened_writes() { return writes_shortened.load(); }

// The object holds no state of its own; the fault is the library's single one. An inner
// ScopedFault therefore replaces the outer one, and the end of the inner scope leaves nothing
// armed.
ScopedFault::ScopedFault(std::string_view function, unsigned long nth, int error) { arm(function, nth, error); }

ScopedFault::~ScopedFault() { disarm(); }

bool ScopedFault::fired() const { return fault_injection::fired(); }

ScopedWriteLimit::ScopedWriteLimit(int fd, std::size_t most, unsigned long count) { limit_writes(fd, most, count); }

// Ends the limit but keeps the count, so shortened_writes() can still be read after the scope.
ScopedWriteLimit::~ScopedWriteLimit() { limited_fd.store(NONE); }

unsigned long ScopedWriteLimit::shortened() const { return shortened_writes(); }

}  // namespace fault_injection

// The wrappers. A failing call does what the real one does when it fails:
// nothing, except close, which on Linux releases the descriptor even when it
// reports an error.
using fault_injection::fails;
using fault_injection::fault;
using fault_injection::next;
namespace fi = fault_injection;

namespace {

// Variadic arguments undergo promotion, so the mode is read as unsigned int and then narrowed to
// mode_t. The caller keeps charge of va_start and va_end.
mode_t mode_argument(int flags, va_list arguments) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned int)) : 0;
}

}  // namespace

extern "C" {

// The variadic mode has to be taken out here, since it cannot be forwarded as `...`. It is passed
// on even when it is 0 for want of an argument, because the real open ignores it unless a file is
// created.
int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (fails(fi::OPEN)) return -1;
  // Looked up once, at the first call that is not failed; the other wrappers that use next() keep
  // their pointer in the same way.
  static const auto real = next<int (*)(const char*, int, ...)>("open");
  return real(path, flags, mode);
}

// Shares its count with open but forwards to its own symbol, so that the 64-bit variant's
// behaviour is kept.
int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (fails(fi::OPEN)) return -1;
  static const auto real = next<int (*)(const char*, int, ...)>("open64");
  return real(path, flags, mode);
}

int openat(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (fails(fi::OPENAT)) return -1;
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  return real(dir, path, flags, mode);
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (fails(fi::OPENAT)) return -1;
  static const auto real = next<int (*)(int, const char*, int, ...)>("openat64");
  return real(dir, path, flags, mode);
}

int mkdir(const char* path, mode_t mode) {
  if (fails(fi::MKDIR)) return -1;
  static const auto real = next<decltype(&::mkdir)>("mkdir");
  return real(path, mode);
}

int rmdir(const char* path) {
  if (fails(fi::RMDIR)) return -1;
  static const auto real = next<decltype(&::rmdir)>("rmdir");
  return real(path);
}

int unlink(const char* path) {
  if (fails(fi::UNLINK)) return -1;
  static const auto real = next<decltype(&::unlink)>("unlink");
  return real(path);
}

int unlinkat(int dir, const char* path, int flags) {
  if (fails(fi::UNLINKAT)) return -1;
  static const auto real = next<decltype(&::unlinkat)>("unlinkat");
  return real(dir, path, flags);
}

DIR* fdopendir(int fd) {
  if (fails(fi::FDOPENDIR)) return nullptr;
  static const auto real = next<decltype(&::fdopendir)>("fdopendir");
  return real(fd);
}

struct dirent* readdir(DIR* dir) {
  // Null also marks the end of a directory, so a caller can tell this failure apart only by
  // clearing errno beforehand and checking it afterwards.
  if (fails(fi::READDIR)) return nullptr;
  static const auto real = next<decltype(&::readdir)>("readdir");
  return real(dir);
}

struct dirent64* readdir64(DIR* dir) {
  if (fails(fi::READDIR)) return nullptr;
  static const auto real = next<decltype(&::readdir64)>("readdir64");
  return real(dir);
}

int stat(const char* path, struct stat* info) {
  if (fails(fi::STAT)) return -1;
  static const auto real = next<int (*)(const char*, struct stat*)>("stat");
  return real(path, info);
}

int stat64(const char* path, struct stat64* info) {
  if (fails(fi::STAT)) return -1;
  static const auto real = next<int (*)(const char*, struct stat64*)>("stat64");
  return real(path, info);
}

int lstat(const char* path, struct stat* info) {
  if (fails(fi::LSTAT)) return -1;
  static const auto real = next<int (*)(const char*, struct stat*)>("lstat");
  return real(path, info);
}

int lstat64(const char* path, struct stat64* info) {
  if (fails(fi::LSTAT)) return -1;
  static const auto real = next<int (*)(const char*, struct stat64*)>("lstat64");
  return real(path, info);
}

int fstat(int fd, struct stat* info) {
  if (fails(fi::FSTAT)) return -1;
  static const auto real = next<int (*)(int, struct stat*)>("fstat");
  return real(fd, info);
}

int fstat64(int fd, struct stat64* info) {
  if (fails(fi::FSTAT)) return -1;
  static const auto real = next<int (*)(int, struct stat64*)>("fstat64");
  return real(fd, info);
}

int fstatat(int dir, const char* path, struct stat* info, int flags) {
  if (fails(fi::FSTATAT)) return -1;
  static const auto real = next<int (*)(int, const char*, struct stat*, int)>("fstatat");
  return real(dir, path, info, flags);
}

int fstatat64(int dir, const char* path, struct stat64* info, int flags) {
  if (fails(fi::FSTATAT)) return -1;
  static const auto real = next<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
  return real(dir, path, info, flags);
}

int fchmod(int fd, mode_t mode) {
  if (fails(fi::FCHMOD)) return -1;
  static const auto real = next<decltype(&::fchmod)>("fchmod");
  return real(fd, mode);
}

int fchmodat(int dir, const char* path, mode_t mode, int flags) {
  if (fails(fi::FCHMODAT)) return -1;
  static const auto real = next<decltype(&::fchmodat)>("fchmodat");
  return real(dir, path, mode, flags);
}

ssize_t readlink(const char* path, char* buffer, size_t size) {
  if (fails(fi::READLINK)) return -1;
  static const auto real = next<decltype(&::readlink)>("readlink");
  return real(path, buffer, size);
}

char* getcwd(char* buffer, size_t size) {
  if (fails(fi::GETCWD)) return nullptr;
  static const auto real = next<decltype(&::getcwd)>("getcwd");
  return real(buffer, size);
}

int setenv(const char* name, const char* value, int overwrite) {
  if (fails(fi::SETENV)) return -1;
  static const auto real = next<decltype(&::setenv)>("setenv");
  return real(name, value, overwrite);
}

int pipe2(int fds[2], int flags) {
  if (fails(fi::PIPE2)) return -1;
  static const auto real = next<decltype(&::pipe2)>("pipe2");
  return real(fds, flags);
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  // The spawn functions return their error instead of setting errno, hence fault() and not
  // fails(). No child is started and `pid` is not written.
  if (const int error = fault(fi::POSIX_SPAWN)) return error;
  static const auto real = next<decltype(&::posix_spawn)>("posix_spawn");
  return real(pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[]) {
  if (const int error = fault(fi::POSIX_SPAWNP)) return error;
  static const auto real = next<decltype(&::posix_spawnp)>("posix_spawnp");
  return real(pid, file, actions, attributes, argv, envp);
}

ssize_t read(int fd, void* buffer, size_t size) {
  if (fails(fi::READ)) return -1;
  static const auto real = next<decltype(&::read)>("read");
  return real(fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
  if (fails(fi::WRITE)) return -1;
  static const auto real = next<decltype(&::write)>("write");
  // The limit is consulted after the fault, so a write that was made to fail uses up none of it. A
  // shortened write returns the smaller number, and the caller has to send the rest.
  return real(fd, buffer, fi::allowed_bytes(fd, size));
}

int close(int fd) {
  // Looked up before the fault check because both paths need it.
  static const auto real = next<decltype(&::close)>("close");
  if (const int error = fault(fi::CLOSE)) {
    real(fd);
    // Set after the real close, which could overwrite errno itself.
    errno = error;
    return -1;
  }
  return real(fd);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
  // Returned directly, as pthread functions report errors; `thread` is not written.
  if (const int error = fault(fi::PTHREAD_CREATE)) return error;
  static const auto real = next<decltype(&::pthread_create)>("pthread_create");
  return real(thread, attributes, start, argument);
}

void* mmap(void* address, size_t size, int protection, int flags, int fd, off_t offset) {
  // mmap reports failure as MAP_FAILED, not as a null pointer.
  if (fails(fi::MMAP)) return MAP_FAILED;
  static const auto real = next<decltype(&::mmap)>("mmap");
  return real(address, size, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t size, int protection, int flags, int fd, off64_t offset) {
  if (fails(fi::MMAP)) return MAP_FAILED;
  static const auto real = next<decltype(&::mmap64)>("mmap64");
  return real(address, size, protection, flags, fd, offset);
}

int mprotect(void* address, size_t size, int protection) {
  if (fails(fi::MPROTECT)) return -1;
  static const auto real = next<decltype(&::mprotect)>("mprotect");
  return real(address, size, protection);
}

int kill(pid_t pid, int signal_number) {
  if (fails(fi::KILL)) return -1;
  static const auto real = next<decltype(&::kill)>("kill");
  return real(pid, signal_number);
}

int waitid(idtype_t id_type, id_t id, siginfo_t* info, int options) {
  if (fails(fi::WAITID)) return -1;
  static const auto real = next<decltype(&::waitid)>("waitid");
  return real(id_type, id, info, options);
}

// Unlike the wrappers above, this holds no looked-up pointer, since dlsym may itself allocate.
// free is not interposed: the blocks come from glibc's own allocator, so its free takes them back.
void* malloc(size_t size) {
  if (fails(fi::MALLOC)) return nullptr;
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  if (fails(fi::CALLOC)) return nullptr;
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  // As with a real failure, the old block is neither freed nor moved, and the caller still owns
  // it.
  if (fails(fi::REALLOC)) return nullptr;
  return __libc_realloc(block, size);
}

}  // extern "C"
