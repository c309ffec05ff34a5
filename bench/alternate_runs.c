/* Times commands alternately, round after round, each command once a round
 * in the order given, so that a machine whose speed drifts while it is
 * measured (a shared host, a CPU changing its clock) slows every command
 * alike and their ratios hold. hyperfine runs each command's series in one
 * block, and on such a machine one block can fall into a slow spell that
 * the others miss.
 *
 *   alternate_runs [--rounds N] [--warmup N] [--input FILE]
 *                  -n NAME COMMAND [-n NAME COMMAND]...
 *
 * COMMAND is one argument, split at blanks into the program and its
 * arguments, with no shell. Every command runs with standard output and
 * standard error on the null device and standard input from FILE (the null
 * device without --input). The warm-up rounds are not counted. Prints one
 * line per command, its name, a tab and its median wall time in seconds
 * (the mean of the middle two for an even count). A command that does not
 * end with status 0 ends the timing with status 1. */
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

enum { MAX_COMMANDS = 16, MAX_WORDS = 32 };

struct command {
  const char *name;
  char *words[MAX_WORDS + 1];
  double *seconds;
};

static int usage(void) {
  fputs("usage: alternate_runs [--rounds N] [--warmup N] [--input FILE] -n NAME COMMAND [-n NAME COMMAND]...\n",
        stderr);
  return 2;
}

static int parse_count(const char *text, long *count) {
  char *end = NULL;
  errno = 0;
  *count = strtol(text, &end, 10);
  return errno == 0 && end != text && *end == '\0' && *count >= 0 && *count <= 1000000;
}

static int split_words(char *line, char **words) {
  int count = 0;
  for (char *word = strtok(line, " "); word != NULL; word = strtok(NULL, " ")) {
    if (count == MAX_WORDS) return -1;
    words[count++] = word;
  }
  words[count] = NULL;
  return count;
}

static double now(void) {
  struct timespec at;
  clock_gettime(CLOCK_MONOTONIC, &at);
  return (double)at.tv_sec + (double)at.tv_nsec / 1e9;
}

/* Runs one command to its end; its wall time in seconds, or -1 when it could
 * not start or did not end with status 0 (with a message). */
static double run_once(const struct command *command, const posix_spawn_file_actions_t *actions) {
  const double started = now();
  pid_t pid;
  const int rc = posix_spawn(&pid, command->words[0], actions, NULL, command->words, environ);
  if (rc != 0) {
    fprintf(stderr, "alternate_runs: posix_spawn %s: %s\n", command->words[0], strerror(rc));
    return -1;
  }
  int status;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      perror("alternate_runs: waitpid");
      return -1;
    }
  }
  const double seconds = now() - started;
  if (WIFSIGNALED(status)) {
    fprintf(stderr, "alternate_runs: %s ended by signal %d\n", command->name, WTERMSIG(status));
    return -1;
  }
  if (WEXITSTATUS(status) != 0) {
    fprintf(stderr, "alternate_runs: %s ended with exit code %d\n", command->name, WEXITSTATUS(status));
    return -1;
  }
  return seconds;
}

static int by_value(const void *left, const void *right) {
  const double a = *(const double *)left;
  const double b = *(const double *)right;
  return (a > b) - (a < b);
}

int main(int argc, char **argv) {
  long rounds = 40;
  long warmup = 0;
  const char *input = "/dev/null";
  struct command commands[MAX_COMMANDS];
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) {
      if (!parse_count(argv[++i], &rounds) || rounds == 0) return usage();
    } else if (strcmp(argv[i], "--warmup") == 0 && i + 1 < argc) {
      if (!parse_count(argv[++i], &warmup)) return usage();
    } else if (strcmp(argv[i], "--input") == 0 && i + 1 < argc) {
      input = argv[++i];
    } else if (strcmp(argv[i], "-n") == 0 && i + 2 < argc && count < MAX_COMMANDS) {
      commands[count].name = argv[++i];
      if (split_words(argv[++i], commands[count].words) < 1) return usage();
      ++count;
    } else {
      return usage();
    }
  }
  if (count == 0) return usage();

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  for (int c = 0; c < count; ++c) {
    commands[c].seconds = calloc((size_t)rounds, sizeof(double));
    if (commands[c].seconds == NULL) {
      perror("alternate_runs");
      return 1;
    }
  }

  for (long round = -warmup; round < rounds; ++round) {
    for (int c = 0; c < count; ++c) {
      const double seconds = run_once(&commands[c], &actions);
      if (seconds < 0) return 1;
      if (round >= 0) commands[c].seconds[round] = seconds;
    }
  }

  for (int c = 0; c < count; ++c) {
    double *seconds = commands[c].seconds;
    qsort(seconds, (size_t)rounds, sizeof(double), by_value);
    const double median =
        rounds % 2 == 1 ? seconds[rounds / 2] : (seconds[rounds / 2 - 1] + seconds[rounds / 2]) / 2;
    printf("%s\t%.9f\n", commands[c].name, median);
    free(seconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  return 0;
}
