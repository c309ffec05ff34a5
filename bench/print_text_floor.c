/* A floor of compare_start_up.sh: prints what `session-start-auto-pick --help`
 * (or --list) prints, with one writev, written directly on the system's calls
 * and on nothing of the project. The text is the built program's own output,
 * embedded at build time (embed_program_text.cmake); where the program printed
 * its argv[0], this prints its own. Its arguments are otherwise ignored.
 *
 * Built with FLOOR_FIRST_ALLOCATION, it first makes the one allocation that
 * every C++ program linked as the runner makes before main: the C++ runtime's
 * reserve for exceptions thrown when memory runs out, 72704 bytes from the C
 * library's heap. The first allocation sets the heap up, which a program
 * that never allocates is spared; the comparison shows what that costs. */
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include FLOOR_TEXT_HEADER

enum { PIECE_COUNT = sizeof FLOOR_TEXT_PIECES / sizeof FLOOR_TEXT_PIECES[0] };

int main(int argc, char **argv) {
  (void)argc;
#if defined(FLOOR_FIRST_ALLOCATION)
  /* Held to the end, as the runtime holds its reserve. */
  void *volatile reserve = malloc(72704);
  if (reserve == NULL) return 1;
#endif
  struct iovec parts[2 * PIECE_COUNT];
  int count = 0;
  for (int i = 0; i < PIECE_COUNT; ++i) {
    if (i > 0) {
      parts[count].iov_base = argv[0];
      parts[count++].iov_len = strlen(argv[0]);
    }
    parts[count].iov_base = (void *)FLOOR_TEXT_PIECES[i];
    parts[count++].iov_len = strlen(FLOOR_TEXT_PIECES[i]);
  }
  struct iovec *next = parts;
  while (count > 0) {
    ssize_t written = writev(STDOUT_FILENO, next, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    size_t left = (size_t)written;
    while (count > 0 && left >= next->iov_len) {
      left -= next->iov_len;
      ++next;
      --count;
    }
    if (count > 0) {
      next->iov_base = (char *)next->iov_base + left;
      next->iov_len -= left;
    }
  }
  return 0;
}
