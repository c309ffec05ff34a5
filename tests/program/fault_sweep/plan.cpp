#include "tests/program/fault_sweep/plan.h"

#include <cerrno>

namespace fault_sweep {

namespace {

constexpr unsigned long MALLOC_FIRST = 20;
constexpr unsigned long MALLOC_SPREAD = 40;

}  // namespace

const std::vector<CommandLine>& command_lines() {
  static const std::vector<CommandLine> lines = {
      {"default", {}, Format::Pretty, false, false},
      {"--test-threads 1", {"--test-threads", "1"}, Format::Pretty, false, false},
      {"--logfile", {"--logfile", "{log}"}, Format::Pretty, true, false},
      {"--format json", {"-Z", "unstable-options", "--format", "json"}, Format::Json, false, false},
      {"--format junit", {"-Z", "unstable-options", "--format", "junit"}, Format::Junit, false, false},
      {"relative TMPDIR", {}, Format::Pretty, false, true},
  };
  return lines;
}

std::string_view tool_name(Tool tool) { return tool == Tool::Reference ? "reference" : "loud"; }

// I/O fails with EIO and a full disk, or is interrupted by a signal before it
// moved a byte; descriptors and directory streams run
// out; memory, threads and processes run short; deletion meets both a
// permission it can repair and an error it cannot; the rest fails with EIO.
const std::vector<FailedCall>& failed_calls() {
  static const std::vector<FailedCall> calls = {
      {"open", {EMFILE}},          {"openat", {EMFILE}},      {"mkdir", {ENOSPC}},
      {"rmdir", {EACCES, EIO}},    {"unlink", {EACCES, EIO}}, {"unlinkat", {EACCES, EIO}},
      {"fdopendir", {EMFILE}},     {"readdir", {EIO}},        {"stat", {EIO}},
      {"lstat", {EIO}},            {"fstat", {EIO}},          {"fstatat", {EIO}},
      {"fchmod", {EIO}},           {"fchmodat", {EIO}},       {"readlink", {EIO}},
      {"getcwd", {ENOMEM}},        {"setenv", {ENOMEM}},      {"pipe2", {EMFILE}},
      {"posix_spawn", {EAGAIN}},   {"posix_spawnp", {EAGAIN}}, {"read", {EIO, EINTR}},
      {"write", {EIO, ENOSPC, EINTR}},    {"close", {EIO}},          {"pthread_create", {EAGAIN}},
      {"mmap", {ENOMEM}},          {"mprotect", {ENOMEM}},    {"malloc", {ENOMEM}},
      {"calloc", {ENOMEM}},        {"realloc", {ENOMEM}},
  };
  return calls;
}

bool must_be_retried(int error) { return error == EINTR; }

std::vector<unsigned long> call_numbers(std::string_view function, unsigned long count) {
  std::vector<unsigned long> numbers;
  if (function != "malloc" || count <= MALLOC_FIRST + MALLOC_SPREAD) {
    for (unsigned long k = 1; k <= count; ++k) numbers.push_back(k);
    return numbers;
  }
  for (unsigned long k = 1; k <= MALLOC_FIRST; ++k) numbers.push_back(k);
  const unsigned long rest = count - MALLOC_FIRST;
  for (unsigned long i = 1; i <= MALLOC_SPREAD; ++i) numbers.push_back(MALLOC_FIRST + rest * i / MALLOC_SPREAD);
  return numbers;
}

std::vector<std::string> naming_words(std::string_view function) {
  // glibc allocates a new thread's storage with them, and a thread that
  // cannot have it does not start.
  if (function == "malloc" || function == "calloc" || function == "realloc") return {"bad_alloc", "memory", "thread"};
  if (function == "pthread_create") return {"pthread_create", "thread", "threads"};
  if (function == "posix_spawn" || function == "posix_spawnp") return {"posix_spawn", "posix_spawnp", "spawn"};
  return {std::string(function)};
}

}  // namespace fault_sweep
