// The floor of compare_large_output.sh: what keeping every byte of a large
// output costs, written directly on the system's calls and on nothing of
// the project. It starts the flood tool (beside itself, or the path given)
// with posix_spawn, the startup payload on a stdin pipe and stdout on a
// pipe, reads every byte into one big reservation of address space (huge
// pages where the system offers them), waits for the tool, and searches the
// bytes once for the auto-pick tag. Exits with 1 when the tool failed or the
// tag is missing (2 when a system call fails); with --report it prints the
// bytes read and its own peak resident set on stderr.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace {

const char STARTUP[] = R"({"source":"startup","session_id":"00000000-0000-4000-8000-000000000000"})";
const char TAG[] = "<zor-live-auto-pick>";
constexpr size_t RESERVATION = size_t{4} << 30;
constexpr size_t READ_SIZE = size_t{1} << 20;

[[noreturn]] void die(const char* what) {
  perror(what);
  exit(2);
}

void tool_beside_self(char (&path)[PATH_MAX]) {
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX - 16);
  if (length < 0) die("readlink /proc/self/exe");
  path[length] = '\0';
  strcpy(strrchr(path, '/') + 1, "flood_tool");
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  bool report = false;
  char tool[PATH_MAX];
  tool_beside_self(tool);
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--report") == 0) {
      report = true;
    } else {
      snprintf(tool, sizeof tool, "%s", argv[i]);
    }
  }

  int in[2];
  int out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) die("pipe2");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  char subcommand[] = "plugin-session-start";
  char* child_argv[] = {tool, subcommand, nullptr};
  pid_t pid = 0;
  if (const int rc = posix_spawn(&pid, tool, &actions, nullptr, child_argv, environ); rc != 0) {
    errno = rc;
    die("posix_spawn");
  }
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  // The payload fits in the pipe: written whole before the output is read.
  if (write(in[1], STARTUP, sizeof STARTUP - 1) != static_cast<ssize_t>(sizeof STARTUP - 1)) die("write");
  close(in[1]);

  void* reserved = mmap(nullptr, RESERVATION, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) die("mmap");
#if defined(MADV_HUGEPAGE)
  madvise(reserved, RESERVATION, MADV_HUGEPAGE);
#endif
  char* const bytes = static_cast<char*>(reserved);
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  size_t size = 0;
  size_t touched = 0;
  for (;;) {
    // The pages a read fills are made present before it: a read that
    // faults holds the pipe's lock meanwhile, and the writer waits.
    for (; touched < size + READ_SIZE; touched += page) static_cast<volatile char*>(bytes)[touched] = 0;
    const ssize_t n = read(out[0], bytes + size, READ_SIZE);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      die("read");
    }
    size += static_cast<size_t>(n);
    if (RESERVATION - size < READ_SIZE) {
      fputs("large_output_floor: the output outgrew the reservation\n", stderr);
      return 2;
    }
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) die("waitpid");
  }
  const bool found = memmem(bytes, size, TAG, sizeof TAG - 1) != nullptr;
  if (report) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    fprintf(stderr, "large_output_floor: %zu bytes, tag %s, peak resident %ld KiB\n", size,
            found ? "found" : "missing", usage.ru_maxrss);
  }
  munmap(reserved, RESERVATION);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && found ? 0 : 1;
}
