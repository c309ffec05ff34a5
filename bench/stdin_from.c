/* compare_start_up.sh's way of giving a timed command its standard input
 * where hyperfine is older than 1.17 (no --input) and runs commands with no
 * shell (-N):
 *
 *   stdin_from FILE [PROGRAM [ARGUMENTS...]]
 *
 * opens FILE as standard input and replaces itself with PROGRAM; without a
 * PROGRAM it just ends, so that its own share of a timing can be measured.
 * Linked statically, so that it costs as little as an exec can. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc < 2) {
    fputs("usage: stdin_from FILE [PROGRAM [ARGUMENTS...]]\n", stderr);
    return 2;
  }
  int fd = open(argv[1], O_RDONLY);
  if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) {
    perror(argv[1]);
    return 2;
  }
  if (fd != STDIN_FILENO) close(fd);
  if (argc == 2) return 0;
  execv(argv[2], argv + 2);
  perror(argv[2]);
  return 127;
}
