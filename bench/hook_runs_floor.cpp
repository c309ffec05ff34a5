// The floor of compare_default_run.sh: the four hook runs of a default run,
// one after another, written directly on the system's calls and on nothing
// of the project, so that the ratio shows what the whole program adds.
// Each run gets a fresh mkdtemp home, the scenario's environment changes and
// payload, its three streams on pipes drained by one poll loop while the
// payload is written, waitpid, and the home deleted with unlink and rmdir.
//
// With --threads N the same runs keep the shape that the runner must have,
// still on the system's calls alone: each scenario on a thread of its own
// (named after it, with the runner's 2 MiB stack, at most N at once, their
// runs one at a time under one lock), and in each run the payload written
// and both outputs drained by three threads of their own instead of the poll
// loop. Its distance from the plain floor is the price of that shape.
//
// It ends with status 1 when a run does not behave as its scenario expects
// (2 when a system call fails), so that the floor never times a tool that
// failed early.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace {

constexpr std::string_view SESSION_ID = "00000000-0000-4000-8000-000000000000";
constexpr std::string_view STARTUP = R"({"source":"startup","session_id":"00000000-0000-4000-8000-000000000000"})";
constexpr std::string_view WRAPPER =
    R"({"source":"startup","agent_type":"mendrel","session_id":"00000000-0000-4000-8000-000000000000"})";
constexpr std::string_view CLEAR = R"({"source":"clear","session_id":"00000000-0000-4000-8000-000000000000"})";
constexpr std::string_view AUTO_PICK_TAG = "<zor-live-auto-pick>";

[[noreturn]] void die(const std::string& what) {
  std::perror(what.c_str());
  std::exit(2);
}

struct EnvChange {
  std::string_view name;
  std::string_view value;
  bool removed;
};

struct Output {
  int status = 0;
  std::string out;
  std::string err;
};

std::string tool_beside_self() {
  char self[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
  if (length < 0) die("readlink /proc/self/exe");
  std::string path(self, static_cast<std::size_t>(length));
  path.resize(path.rfind('/') + 1);
  return path + "halvo";
}

std::string make_home() {
  const char* base = std::getenv("TMPDIR");
  std::string path = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/.tmpXXXXXX";
  if (::mkdtemp(path.data()) == nullptr) die("mkdtemp");
  return path;
}

void remove_tree(const std::string& path) {
  DIR* directory = ::opendir(path.c_str());
  if (directory == nullptr) die("opendir " + path);
  while (const dirent* entry = ::readdir(directory)) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string child = path + "/" + entry->d_name;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      if (::lstat(child.c_str(), &info) != 0) die("lstat " + child);
      is_directory = S_ISDIR(info.st_mode);
    }
    if (is_directory) {
      remove_tree(child);
    } else if (::unlink(child.c_str()) != 0) {
      die("unlink " + child);
    }
  }
  ::closedir(directory);
  if (::rmdir(path.c_str()) != 0) die("rmdir " + path);
}

void write_file(const std::string& path, std::string_view content) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) die("open " + path);
  if (::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) die("write " + path);
  ::close(fd);
}

// The live registry entry that the clear scenario plants before its run.
void plant_live_entry(const std::string& home) {
  const std::string nest = home + "/halvonest";
  const std::string entry = nest + "/phase33-test-clear";
  if (::mkdir(nest.c_str(), 0777) != 0) die("mkdir " + nest);
  if (::mkdir(entry.c_str(), 0777) != 0) die("mkdir " + entry);
  write_file(entry + "/ready", "");
  const std::string pid = std::to_string(::getpid());
  write_file(entry + "/info.json", R"({"halvo_id":"phase33-test-clear","started":"2026-05-16 00:00:00 PDT",)"
                                   R"("mode":"listen","pid":)" +
                                       pid + R"(,"session_id":")" + std::string(SESSION_ID) +
                                       R"(","state":"live","parent_pid":)" + pid + "}");
}

// This process's environment with the changes applied in order.
std::vector<std::string> child_environment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) entries.emplace_back(*entry);
  for (const EnvChange& change : changes) {
    std::erase_if(entries, [&](const std::string& entry) {
      return std::string_view(entry).substr(0, entry.find('=')) == change.name;
    });
    if (!change.removed) entries.push_back(std::string(change.name) + "=" + std::string(change.value));
  }
  return entries;
}

constexpr std::size_t WORKER_STACK_SIZE = 2 * 1024 * 1024;
constexpr std::size_t IO_STACK_SIZE = 64 * 1024;

pthread_t start_thread(std::size_t stack_size, void* (*body)(void*), void* argument) {
  pthread_attr_t attributes;
  ::pthread_attr_init(&attributes);
  ::pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t thread;
  const int rc = ::pthread_create(&thread, &attributes, body, argument);
  ::pthread_attr_destroy(&attributes);
  if (rc != 0) {
    errno = rc;
    die("pthread_create");
  }
  return thread;
}

struct Feed {
  int fd;
  std::string_view payload;
};

void* feed(void* argument) {
  const Feed& job = *static_cast<Feed*>(argument);
  std::size_t written = 0;
  while (written < job.payload.size()) {
    const ssize_t n = ::write(job.fd, job.payload.data() + written, job.payload.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A child that closed its input early does not take the rest.
    if (n < 0 && errno == EPIPE) break;
    if (n < 0) die("write stdin");
    written += static_cast<std::size_t>(n);
  }
  ::close(job.fd);
  return nullptr;
}

struct Drain {
  int fd;
  std::string* sink;
};

void* drain(void* argument) {
  const Drain& job = *static_cast<Drain*>(argument);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(job.fd, buffer, sizeof buffer);
    if (n > 0) {
      job.sink->append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      die("read");
    }
  }
  ::close(job.fd);
  return nullptr;
}

void drain_with_threads(int in, int out, int err, std::string_view payload, Output& output) {
  // Room made here, so that the readers allocate nothing for a short output.
  output.out.reserve(65536);
  output.err.reserve(65536);
  Feed feed_job{in, payload};
  Drain out_job{out, &output.out};
  Drain err_job{err, &output.err};
  const pthread_t writer = start_thread(IO_STACK_SIZE, feed, &feed_job);
  const pthread_t out_reader = start_thread(IO_STACK_SIZE, drain, &out_job);
  const pthread_t err_reader = start_thread(IO_STACK_SIZE, drain, &err_job);
  ::pthread_join(writer, nullptr);
  ::pthread_join(out_reader, nullptr);
  ::pthread_join(err_reader, nullptr);
}

void drain_with_poll(int in, int out, int err, std::string_view payload, Output& output);

void make_pipe(int (&fds)[2]) {
  if (::pipe2(fds, O_CLOEXEC) != 0) die("pipe2");
}

// With `io_threads` the streams get threads of their own; else one poll loop.
Output run_hook(const std::string& tool, const std::string& home, std::vector<EnvChange> changes,
                std::string_view payload, bool io_threads) {
  changes.insert(changes.begin(), {{"ZOR_HOME", home, false},
                                   {"HOME", home, false},
                                   {"USERPROFILE", home, false},
                                   {"HALVO_HANDOFF_CHILD", {}, true},
                                   {"ZOR_TRAMPOLINE_GUARD", {}, true},
                                   {"HALVO_ECHO_COMMUNE", {}, true},
                                   {"HALVO_SKIP_RESUME", {}, true},
                                   {"ZOREVA_CODE_TEAM_NAME", {}, true}});
  std::vector<std::string> environment = child_environment(changes);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::string program = tool;
  std::string subcommand = "plugin-session-start";
  char* argv[] = {program.data(), subcommand.data(), nullptr};

  int in[2];
  int out[2];
  int err[2];
  make_pipe(in);
  make_pipe(out);
  make_pipe(err);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  ::posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  ::posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  // The child gets the broken-pipe signal back that this process ignores.
  sigset_t defaults;
  ::sigemptyset(&defaults);
  ::sigaddset(&defaults, SIGPIPE);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, envp.data());
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    errno = rc;
    die("posix_spawn " + program);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  Output output;
  if (io_threads) {
    drain_with_threads(in[1], out[0], err[0], payload, output);
  } else {
    drain_with_poll(in[1], out[0], err[0], payload, output);
  }
  while (::waitpid(pid, &output.status, 0) < 0) {
    if (errno != EINTR) die("waitpid");
  }
  return output;
}

void drain_with_poll(int in, int out, int err, std::string_view payload, Output& output) {
  if (::fcntl(in, F_SETFL, O_NONBLOCK) != 0) die("fcntl");
  pollfd fds[3] = {{in, POLLOUT, 0}, {out, POLLIN, 0}, {err, POLLIN, 0}};
  std::string* sinks[3] = {nullptr, &output.out, &output.err};
  std::size_t written = 0;
  char buffer[65536];
  while (fds[0].fd >= 0 || fds[1].fd >= 0 || fds[2].fd >= 0) {
    if (::poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      die("poll");
    }
    if (fds[0].revents != 0) {
      const ssize_t n = ::write(fds[0].fd, payload.data() + written, payload.size() - written);
      if (n >= 0) written += static_cast<std::size_t>(n);
      // A child that closed its input early does not take the rest.
      if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EPIPE) die("write stdin");
      if (written == payload.size() || (n < 0 && errno == EPIPE)) {
        ::close(fds[0].fd);
        fds[0].fd = -1;
      }
    }
    for (int i = 1; i < 3; ++i) {
      if (fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
      } else if (errno != EINTR && errno != EAGAIN) {
        die("read");
      }
    }
  }
}

bool exited_zero(const Output& output) { return WIFEXITED(output.status) && WEXITSTATUS(output.status) == 0; }

bool carries_tag(const Output& output) {
  return output.out.find(AUTO_PICK_TAG) != std::string::npos || output.err.find(AUTO_PICK_TAG) != std::string::npos;
}

// One scenario's hook run in a home of its own; true when the tool exited
// with 0 and carried the auto-pick block exactly when expected.
bool scenario(const std::string& tool, bool plant, const std::vector<EnvChange>& extras, std::string_view payload,
              bool expect_tag, bool io_threads) {
  const std::string home = make_home();
  if (plant) plant_live_entry(home);
  const Output output = run_hook(tool, home, extras, payload, io_threads);
  remove_tree(home);
  return exited_zero(output) && carries_tag(output) == expect_tag;
}

// One scenario of the default run: its home, environment and payload, and
// whether its tool must print the auto-pick block.
struct Scenario {
  const char* name;
  bool plant;
  std::vector<EnvChange> extras;
  std::string_view payload;
  bool expect_tag;
};

struct ScenarioJob {
  const std::string* tool;
  const Scenario* scenario;
  pthread_mutex_t* lock;
  bool passed = false;
};

void* scenario_thread(void* argument) {
  ScenarioJob& job = *static_cast<ScenarioJob*>(argument);
  ::pthread_setname_np(::pthread_self(), std::string(job.scenario->name).substr(0, 15).c_str());
  ::pthread_mutex_lock(job.lock);
  job.passed = scenario(*job.tool, job.scenario->plant, job.scenario->extras, job.scenario->payload,
                        job.scenario->expect_tag, true);
  ::pthread_mutex_unlock(job.lock);
  return nullptr;
}

// Each scenario on a thread of its own, at most `width` at once, joined in
// the order they were started.
bool run_on_threads(const std::string& tool, const std::vector<Scenario>& scenarios, std::size_t width) {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  std::vector<ScenarioJob> jobs;
  for (const Scenario& each : scenarios) jobs.push_back({&tool, &each, &lock});
  std::deque<pthread_t> running;
  bool ok = true;
  std::size_t joined = 0;
  for (ScenarioJob& job : jobs) {
    if (running.size() == width) {
      ::pthread_join(running.front(), nullptr);
      running.pop_front();
      ok = jobs[joined++].passed && ok;
    }
    running.push_back(start_thread(WORKER_STACK_SIZE, scenario_thread, &job));
  }
  for (pthread_t thread : running) {
    ::pthread_join(thread, nullptr);
    ok = jobs[joined++].passed && ok;
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t width = 0;
  if (argc == 3 && std::string_view(argv[1]) == "--threads") width = std::strtoul(argv[2], nullptr, 10);
  if (argc != 1 && width == 0) {
    std::fprintf(stderr, "usage: %s [--threads N]\n", argv[0]);
    return 2;
  }
  // As the runner does: a child that stops reading fails a write, not this process.
  ::signal(SIGPIPE, SIG_IGN);
  const std::string tool = tool_beside_self();
  const std::vector<Scenario> scenarios = {
      {"coexists_with_orrelum_reorientation_on_clear", true,
       {{"HALVO_SESSION_ID", SESSION_ID, false}, {"ZOR_TRAMPOLINE_GUARD", "1", false}}, CLEAR, false},
      {"emits_auto_pick_on_clean_startup", false, {}, STARTUP, true},
      {"rejects_mendrel_wrapper_agent_type", false, {}, WRAPPER, false},
      {"rejects_silently_when_handoff_child", false, {{"HALVO_HANDOFF_CHILD", "1", false}}, STARTUP, false},
  };
  if (width > 0) return run_on_threads(tool, scenarios, width) ? 0 : 1;
  bool ok = true;
  for (const Scenario& each : scenarios) {
    ok = scenario(tool, each.plant, each.extras, each.payload, each.expect_tag, false) && ok;
  }
  return ok ? 0 : 1;
}
