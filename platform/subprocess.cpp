#include "platform/subprocess.h"

#include <algorithm>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/subprocess_native.h"

namespace platform {

namespace {

bool holds_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

OsError refused(std::string_view what) {
  return OsError(std::string(native_child::START_CALL).append(": ").append(what), native_child::INVALID_ARGUMENT);
}

// Nothing can carry a NUL into a child: such a command is refused whole
// rather than passed on cut short.
void check_arguments(const ChildCommand& command) {
  if (holds_nul(command.program) || std::any_of(command.arguments.begin(), command.arguments.end(), holds_nul)) {
    throw refused("argument");
  }
}

// The name of an entry "NAME=value". Windows' hidden per-drive variables
// start with '=' ("=C:=C:\dir"), so the search starts after the first byte.
std::string_view entry_name(std::string_view entry) { return entry.substr(0, entry.find('=', 1)); }

// This process's environment with the changes applied in order.
std::vector<std::string> child_environment(const std::vector<EnvChange>& changes) {
  std::vector<std::string> entries = native_child::current_environment();
  for (const EnvChange& change : changes) {
    if (change.name.empty() || change.name.find('=') != std::string::npos || holds_nul(change.name) ||
        (change.value && holds_nul(*change.value))) {
      throw refused("environment variable `" + change.name + "`");
    }
    std::erase_if(entries, [&](const std::string& entry) { return env_names_equal(entry_name(entry), change.name); });
    if (change.value) entries.push_back(change.name + "=" + *change.value);
  }
  return entries;
}

}  // namespace

bool PipeEnd::write_all(std::string_view bytes) {
  const int code = native_child::write_to_pipe(native(), bytes);
  if (reader_gone(code)) return false;
  if (code != 0) throw OsError(std::string(WRITE_CALL), code);
  return true;
}

ChildProcess ChildProcess::start(const ChildCommand& command) {
  check_arguments(command);
  std::vector<std::string> environment = child_environment(command.env_changes);

  native_child::ChildEnds child;
  PipeEnd in;
  PipeEnd out;
  PipeEnd err;
  if (command.stdio == ChildStdio::Piped) {
    native_child::Pipe in_pipe = native_child::make_pipe();
    native_child::Pipe out_pipe = native_child::make_pipe();
    native_child::Pipe err_pipe = native_child::make_pipe();
    child = {std::move(in_pipe.read), std::move(out_pipe.write), std::move(err_pipe.write)};
    in = std::move(in_pipe.write);
    out = std::move(out_pipe.read);
    err = std::move(err_pipe.read);
  }
  const native_child::Started started = native_child::spawn(command, std::move(environment), child);
  return ChildProcess(started.process, started.id, started.leads_group, std::move(in), std::move(out), std::move(err));
}

// Reaping a child that wait() saw end cannot block. One never waited for is
// left as it is, to the system once this process ends.
ChildProcess::~ChildProcess() { native_child::release(process_, exit_code_.has_value()); }

std::uint32_t ChildProcess::wait() {
  {
    const std::lock_guard<std::mutex> guard(exit_lock_);
    if (exit_code_) return *exit_code_;
  }
  // Outside the lock, so that kill() can end the child meanwhile. Nothing
  // reaps the child before this object goes, so every thread that waits
  // sees it end.
  const std::uint32_t code = native_child::wait_for_end(process_);
  const std::lock_guard<std::mutex> guard(exit_lock_);
  exit_code_ = code;
  return code;
}

bool ChildProcess::kill() noexcept {
  const std::lock_guard<std::mutex> guard(exit_lock_);
  // A lone child that has ended leaves nothing to end; a group may still
  // hold what the child started.
  if (exit_code_ && !leads_group_) return false;
  return native_child::terminate(process_, leads_group_);
}

}  // namespace platform
