// The flood tool of compare_large_output.sh: a hook tool that reads its
// input to the end, prints FLOOD_BYTES bytes on stdout (256 MiB when unset)
// and last one envelope line that the scenario
// emits_auto_pick_on_clean_startup accepts, and exits with 0. FLOOD_KIND
// says what the bytes before the envelope are:
//   lines   (the default) log-like lines of ASCII;
//   latin1  the same lines with one Latin-1 byte (0xE9, never UTF-8 on its
//           own) in every 64 bytes, as a tool printing in a legacy code
//           page;
//   ff      0xFF bytes and a line feed, each byte one U+FFFD when decoded.
// Plain C on the system's calls, none of the project's code, so that it
// costs the runner and the floor the same. Point BUILD_EXE_halvo at it.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {

const char ENVELOPE[] =
    "{\"hookSpecificOutput\":{\"hookEventName\":\"SessionStart\",\"additionalContext\":"
    "\"<zor-live-auto-pick>\\nflood\\n</zor-live-auto-pick>\"}}\n";
constexpr size_t DEFAULT_BYTES = size_t{256} << 20;
constexpr size_t BLOCK = 1 << 20;

[[noreturn]] void die(const char* what) {
  perror(what);
  exit(2);
}

void write_all(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(1, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      die("flood_tool: write");
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// Lines as a chatty tool logs them: numbered, letters of both cases, digits
// and punctuation (but never the envelope's texts).
size_t fill_lines(char* block, size_t size) {
  size_t used = 0;
  for (unsigned line = 0;; ++line) {
    char text[128];
    const int length = snprintf(text, sizeof text,
                                "[flood] line %08u: the quick brown fox jumps over the lazy dog; "
                                "PACK MY BOX WITH FIVE DOZEN LIQUOR JUGS.\n",
                                line);
    if (used + static_cast<size_t>(length) > size) break;
    memcpy(block + used, text, static_cast<size_t>(length));
    used += static_cast<size_t>(length);
  }
  return used;
}

}  // namespace

int main() {
  char input[4096];
  for (;;) {
    const ssize_t n = read(0, input, sizeof input);
    if (n == 0) break;
    if (n < 0 && errno != EINTR) die("flood_tool: read");
  }

  size_t total = DEFAULT_BYTES;
  if (const char* wanted = getenv("FLOOD_BYTES"); wanted != nullptr && *wanted != '\0') {
    total = strtoull(wanted, nullptr, 10);
  }
  const size_t envelope = sizeof ENVELOPE - 1;
  size_t filler = total > envelope ? total - envelope : 0;

  char* block = static_cast<char*>(malloc(BLOCK));
  if (block == nullptr) die("flood_tool: malloc");
  const char* kind = getenv("FLOOD_KIND");
  if (kind == nullptr || *kind == '\0') kind = "lines";
  size_t block_bytes = BLOCK;
  if (strcmp(kind, "ff") == 0) {
    memset(block, 0xFF, BLOCK);
  } else if (strcmp(kind, "lines") == 0 || strcmp(kind, "latin1") == 0) {
    block_bytes = fill_lines(block, BLOCK);
    // Line feeds stay: the text still reads as lines.
    if (strcmp(kind, "latin1") == 0) {
      for (size_t k = 63; k < block_bytes; k += 64) {
        if (block[k] != '\n') block[k] = static_cast<char>(0xE9);
      }
    }
  } else {
    fprintf(stderr, "flood_tool: FLOOD_KIND is lines, latin1 or ff, not %s\n", kind);
    return 2;
  }
  while (filler > 0) {
    const size_t piece = filler < block_bytes ? filler : block_bytes;
    // A cut line still ends with a line feed: the envelope starts a line.
    if (piece == filler) block[piece - 1] = '\n';
    write_all(block, piece);
    filler -= piece;
  }
  write_all(ENVELOPE, envelope);
  free(block);
  return 0;
}
