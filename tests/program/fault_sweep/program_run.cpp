/*
 * Spawns the program, polls until it exits or the limit passes, kills and reaps what is left of
 * its process group, and then reads its output, log and call counts back from the run's directory
 * before deleting it. The order matters: the group is ended before any file is read, and the
 * directory goes last. The child's setup travels through its environment, file actions and spawn
 * attributes, so the sweep's own process keeps its working directory, signals and variables, and
 * runs on several threads do not disturb each other.
 */
#include "tests/program/fault_sweep/program_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/fs.h"
#include "tests/support/platform/exec_arrays.h"
#include "tests/support/read_back.h"

extern char** environ;

namespace fault_sweep {

namespace {

namespace fs = std::filesystem;

// Also the pause between the rounds of end_group, whose 100 rounds therefore last at least 100 ms
// before it gives up.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(1);
// A process group outlives its leader while members remain; ending them
// takes a few rounds when a killed member leaves zombies of its own.
constexpr int GROUP_SWEEPS = 100;

// None when the file cannot be opened, which callers keep apart from an empty file. Inserting an
// empty buffer sets the stream's failbit, but str() still returns the empty string.
std::optional<std::string> file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Variables that steer the program or the library: the sweep sets its own.
bool steered(std::string_view entry) {
  // Compares the name alone: `TMPDIR=/x` gives `TMPDIR`, while `TMPDIR_OLD=/x` matches nothing and
  // stays. An entry without `=` is taken whole, as substr accepts npos.
  const std::string_view name = entry.substr(0, entry.find('='));
  for (const std::string_view prefix : {"SCENARIO_", "BUILD_EXE_", "BUILD_RUNNER_", "SSAP_FAULT_", "ZOR_", "HALVO_"}) {
    if (name.starts_with(prefix)) return true;
  }
  return name == "TMPDIR" || name == "TMP" || name == "TEMP" || name == "LD_PRELOAD";
}

// Each name set below is one that steered() drops, so no inherited entry of the same name can come
// first and win the lookup.
std::vector<std::string> environment(const RunSetup& setup, const std::string& temp_dir) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!steered(*entry)) entries.emplace_back(*entry);
  }
  entries.push_back("TMPDIR=" + temp_dir);
  entries.push_back("LD_PRELOAD=" + setup.library);
  entries.push_back("SCENARIO_ALLOW_UNSTABLE=1");
  if (setup.tool == Tool::Loud) entries.push_back("BUILD_EXE_halvo=" + setup.loud_tool);
  if (setup.fault) {
    entries.push_back("SSAP_FAULT_FUNCTION=" + setup.fault->function);
    entries.push_back("SSAP_FAULT_AT=" + std::to_string(setup.fault->nth));
    entries.push_back("SSAP_FAULT_ERRNO=" + std::to_string(setup.fault->error));
  } else {
    // The name `counts` must match the file run_program reads back. A run with a fault is given no
    // such path.
    entries.push_back("SSAP_FAULT_COUNTS=" + (fs::path(setup.dir) / "counts").string());
  }
  return entries;
}

// The posix_spawn functions return their error number instead of setting errno, so it is passed
// in; callers of errno-style functions pass errno.
void check(int error, const char* call) {
  if (error != 0) throw std::runtime_error(std::string(call) + ": " + std::strerror(error));
}

// Frees the actions also when a later check throws in start(). Not copyable, or two owners would
// destroy the same object.
class SpawnActions {
 public:
  SpawnActions() { check(::posix_spawn_file_actions_init(&actions_), "posix_spawn_file_actions_init"); }
  SpawnActions(const SpawnActions&) = delete;
  SpawnActions& operator=(const SpawnActions&) = delete;
  ~SpawnActions() { ::posix_spawn_file_actions_destroy(&actions_); }
  posix_spawn_file_actions_t* get() { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

class SpawnAttributes {
 public:
  SpawnAttributes() { check(::posix_spawnattr_init(&attributes_), "posix_spawnattr_init"); }
  SpawnAttributes(const SpawnAttributes&) = delete;
  SpawnAttributes& operator=(const SpawnAttributes&) = delete;
  ~SpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
  posix_spawnattr_t* get() { return &attributes_; }

 private:
  posix_spawnattr_t attributes_;
};

// The program leads a process group of its own, which its hook processes
// join; it starts in the run's directory (the sweep never changes its own)
// with no signal blocked or ignored.
pid_t start(const RunSetup& setup, const std::string& temp_dir) {
  const fs::path dir(setup.dir);
  std::vector<std::string> arguments = {setup.program};
  for (const std::string& argument : setup.command_line->arguments) {
    // Only an argument that is exactly `{log}` is replaced. The path must stay the one run_program
    // reads the log from.
    arguments.push_back(argument == "{log}" ? (dir / "log").string() : argument);
  }
  std::vector<std::string> entries = environment(setup, temp_dir);
  std::vector<char*> argv = platform::pointers_to(arguments);
  std::vector<char*> envp = platform::pointers_to(entries);

  SpawnActions actions;
  const std::string out = (dir / "out").string();
  const std::string err = (dir / "err").string();
  // The child carries out these actions in the order they are added: the three standard streams
  // are opened before the directory changes and before the other descriptors are closed.
  check(::posix_spawn_file_actions_addopen(actions.get(), 0, "/dev/null", O_RDONLY, 0), "addopen");
  check(::posix_spawn_file_actions_addopen(actions.get(), 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
        "addopen");
  check(::posix_spawn_file_actions_addopen(actions.get(), 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
        "addopen");
  // After this, relative paths resolve against the run's directory, a relative TMPDIR among them.
  check(::posix_spawn_file_actions_addchdir_np(actions.get(), setup.dir.c_str()), "addchdir_np");
  // Closes whatever else the child inherited, such as a descriptor that another worker thread
  // happens to have open.
  check(::posix_spawn_file_actions_addclosefrom_np(actions.get(), 3), "addclosefrom_np");

  SpawnAttributes attributes;
  sigset_t none;
  sigset_t all;
  ::sigemptyset(&none);
  ::sigfillset(&all);
  // Group 0 means the child's own pid becomes its group id. run_program relies on this when it
  // passes the pid to kill(-pid) and end_group.
  check(::posix_spawnattr_setpgroup(attributes.get(), 0), "posix_spawnattr_setpgroup");
  check(::posix_spawnattr_setsigmask(attributes.get(), &none), "posix_spawnattr_setsigmask");
  check(::posix_spawnattr_setsigdefault(attributes.get(), &all), "posix_spawnattr_setsigdefault");
  // Each attribute set above takes effect only if its flag is named here.
  check(::posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                                         POSIX_SPAWN_SETSIGDEF),
        "posix_spawnattr_setflags");

  pid_t pid = 0;
  check(::posix_spawn(&pid, setup.program.c_str(), actions.get(), attributes.get(), argv.data(), envp.data()),
        "posix_spawn");
  return pid;
}

struct ProcessState {
  pid_t pid;
  char state;
  pid_t group;
  std::string command;
};

// An unopenable /proc gives an empty list, which end_group takes as nothing left.
std::vector<ProcessState> processes_in_group(pid_t group) {
  std::vector<ProcessState> found;
  std::error_code ignored;
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc", ignored)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::optional<std::string> stat = file_text("/proc/" + name + "/stat");
    if (!stat) continue;  // ended meanwhile
    // The command stands in parentheses and may itself hold spaces or parentheses, so it runs from
    // the first `(` to the last `)`. From `42 (a) b) S 7 40` come the command `a) b`, state S,
    // parent 7 and group 40.
    const std::size_t open = stat->find('(');
    const std::size_t close = stat->rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream fields(stat->substr(close + 1));
    ProcessState process{std::stoi(name), '?', 0, stat->substr(open + 1, close - open - 1)};
    pid_t parent = 0;
    fields >> process.state >> parent >> process.group;
    if (process.group == group) found.push_back(process);
  }
  return found;
}

// Ends and reaps what remains of the program's process group; the names of
// those that were still running.
std::vector<std::string> end_group(pid_t group) {
  std::vector<std::string> running;
  // One round may not do. If a child is listed before its parent, it is killed but waitpid fails,
  // as it is not ours yet; then the parent is killed and reaped. The child now passes to the
  // sweep, and the next round reaps it.
  for (int sweep = 0; sweep < GROUP_SWEEPS; ++sweep) {
    const std::vector<ProcessState> members = processes_in_group(group);
    if (members.empty()) break;
    for (const ProcessState& member : members) {
      // Only the first round shows what the program left; later ones see processes already sent
      // SIGKILL. A zombie has ended, so it is not named.
      if (member.state != 'Z' && sweep == 0) {
        running.push_back(std::to_string(member.pid) + " (" + member.command + ")");
      }
      if (member.state != 'Z') ::kill(member.pid, SIGKILL);
      ::waitpid(member.pid, nullptr, 0);  // ours once its parent is gone; nothing to do otherwise
    }
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  return running;
}

}  // namespace

// Must come before the first run: otherwise orphans go to another reaper and end_group cannot wait
// for them.
void become_subreaper() {
  if (::prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) check(errno, "prctl(PR_SET_CHILD_SUBREAPER)");
}

RunRecord run_program(const RunSetup& setup, std::chrono::seconds limit) {
  const fs::path dir(setup.dir);
  const std::string temp_dir = setup.command_line->relative_temp_dir ? "rel/tmp" : (dir / "tmp").string();
  // Joining with an absolute path yields that path alone, so this creates `tmp` in the usual case
  // and `rel/tmp` under the run's directory in the relative one.
  fs::create_directories(dir / temp_dir);

  const pid_t pid = start(setup, temp_dir);
  RunRecord record;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    // Waits for this pid, not for any child: other threads' programs are children of the same
    // process, and reaping one here would lose its status. WNOHANG leaves room to check the
    // deadline.
    const pid_t ended = ::waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0 && errno != EINTR) check(errno, "waitpid");
    if (std::chrono::steady_clock::now() >= deadline) {
      // The leader is not reaped yet, so its pid cannot have been reused and the signal reaches
      // the right group.
      record.timed_out = true;
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    std::this_thread::sleep_for(POLL_INTERVAL);
  }
  // After a timeout the status reflects the sweep's own SIGKILL, so both fields stay empty.
  if (!record.timed_out) {
    if (WIFEXITED(status)) record.exit_status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) record.signal = WTERMSIG(status);
  }
  record.left_running = end_group(pid);
  record.left_in_temp_dir = ssap::testing::entries_of((dir / temp_dir).string());

  record.out = file_text((dir / "out").string()).value_or("");
  record.err = file_text((dir / "err").string()).value_or("");
  // Stays empty when the program never created its log, unlike a log that exists but holds
  // nothing.
  if (setup.command_line->writes_log) record.log = file_text((dir / "log").string());
  // Pairs of name and number: `read 12` becomes counts["read"] = 12. Without the file the map
  // stays empty, which count_calls reports as not clean.
  if (const std::optional<std::string> counts = file_text((dir / "counts").string())) {
    std::istringstream lines(*counts);
    std::string function;
    unsigned long calls = 0;
    while (lines >> function >> calls) record.counts[function] = calls;
  }
  if (!platform::remove_tree(setup.dir)) throw std::runtime_error("cannot delete " + setup.dir);
  return record;
}

}  // namespace fault_sweep
