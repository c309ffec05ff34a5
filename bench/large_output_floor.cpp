// The floor of compare_large_output.sh: what keeping every byte of a large
// output costs, written directly on the system's calls and on nothing of
// the project. It starts the flood tool (beside itself, or the path given)
// with posix_spawn, the startup payload on a stdin pipe and stdout on a
// pipe, reads every byte into one big reservation of address space (huge
// pages where the system offers them), waits for the tool, and searches the
// bytes once for the auto-pick tag. Exits with 1 when the tool failed or the
// tag is missing (2 when a system call fails); with --report it prints the
// bytes read and its own peak resident set on stderr.
//
// With --decode it is the floor of output that is not valid UTF-8: before
// the search it makes the decoded copy that a reader of the text needs, in
// a second reservation, each maximal subpart of an ill-formed sequence
// becoming U+FFFD and ASCII copied eight bytes at a time; it searches that
// copy, and holds both to the end. --print writes the text it searched on
// stdout, to be checked against the program's decoding (decode_filter).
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
#include <cstddef>
#include <cstdint>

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

void* reserve(size_t size) {
  void* reserved = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (reserved == MAP_FAILED) die("mmap");
#if defined(MADV_HUGEPAGE)
  madvise(reserved, size, MADV_HUGEPAGE);
#endif
  return reserved;
}

// The length of the character at p, or of the maximal subpart of an
// ill-formed sequence there as a negative number (at least one byte).
ptrdiff_t sequence_at(const unsigned char* p, size_t available) {
  const unsigned char lead = p[0];
  size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return -1;
  }
  if (available < 2 || p[1] < low || p[1] > high) return -1;
  for (size_t k = 2; k < length; ++k) {
    if (k >= available || (p[k] & 0xC0) != 0x80) return -static_cast<ptrdiff_t>(k);
  }
  return static_cast<ptrdiff_t>(length);
}

// Decodes `size` bytes into `out` (room for three times as many) in one
// pass; returns the decoded length.
size_t decode(const unsigned char* in, size_t size, unsigned char* out) {
  size_t i = 0;
  size_t o = 0;
  while (i < size) {
    uint64_t eight;
    if (size - i >= 8 && (memcpy(&eight, in + i, 8), (eight & 0x8080808080808080u) == 0)) {
      memcpy(out + o, &eight, 8);
      i += 8;
      o += 8;
    } else if (in[i] < 0x80) {
      out[o++] = in[i++];
    } else {
      const ptrdiff_t length = sequence_at(in + i, size - i);
      if (length > 0) {
        memcpy(out + o, in + i, static_cast<size_t>(length));
        i += static_cast<size_t>(length);
        o += static_cast<size_t>(length);
      } else {
        memcpy(out + o, "\xEF\xBF\xBD", 3);
        i += static_cast<size_t>(-length);
        o += 3;
      }
    }
  }
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  signal(SIGPIPE, SIG_IGN);
  bool report = false;
  bool decoding = false;
  bool printing = false;
  char tool[PATH_MAX];
  tool_beside_self(tool);
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--report") == 0) {
      report = true;
    } else if (strcmp(argv[i], "--decode") == 0) {
      decoding = true;
    } else if (strcmp(argv[i], "--print") == 0) {
      printing = true;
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

  void* reserved = reserve(RESERVATION);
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
  // Every byte may become three.
  void* decoded = nullptr;
  const char* text = bytes;
  size_t text_size = size;
  if (decoding) {
    decoded = reserve(3 * size + 1);
    text = static_cast<const char*>(decoded);
    text_size = decode(reinterpret_cast<const unsigned char*>(bytes), size, static_cast<unsigned char*>(decoded));
  }
  const bool found = memmem(text, text_size, TAG, sizeof TAG - 1) != nullptr;
  if (printing && fwrite(text, 1, text_size, stdout) != text_size) die("fwrite");
  if (report) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    fprintf(stderr, "large_output_floor: %zu bytes, tag %s, peak resident %ld KiB\n", size,
            found ? "found" : "missing", usage.ru_maxrss);
  }
  if (decoded != nullptr) munmap(decoded, 3 * size + 1);
  munmap(reserved, RESERVATION);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 && found ? 0 : 1;
}
