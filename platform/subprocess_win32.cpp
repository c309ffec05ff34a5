#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/handle_win32.h"
#include "platform/os_error.h"
#include "platform/pipe_read_win32.h"
#include "platform/subprocess.h"
#include "platform/subprocess_native.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// Large enough that a child writing a flood rarely waits for the reader.
constexpr DWORD PIPE_BUFFER_BYTES = 64 * 1024;
// ReadFile and WriteFile take 32-bit sizes.
constexpr std::size_t MAX_TRANSFER = 1u << 30;

HANDLE handle_of(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
std::intptr_t native_of(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

OsError last_error(const std::string& context) { return OsError(context, static_cast<int>(::GetLastError())); }

struct Pipe {
  PipeEnd read;
  PipeEnd write;
};

// Both ends start out not inheritable; only the child's end is made
// inheritable, and only the handle list below lets it through.
Pipe make_pipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, nullptr, PIPE_BUFFER_BYTES)) throw last_error("CreatePipe");
  return {PipeEnd(native_of(read)), PipeEnd(native_of(write))};
}

void make_inheritable(const PipeEnd& end) {
  if (!::SetHandleInformation(handle_of(end.native()), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
    throw last_error("SetHandleInformation");
  }
}

// An inheritable copy of one of this process's standard handles; closed when
// there is none.
PipeEnd inheritable_standard_handle(DWORD which) {
  HANDLE handle = ::GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return PipeEnd();
  HANDLE copy = nullptr;
  if (!::DuplicateHandle(::GetCurrentProcess(), handle, ::GetCurrentProcess(), &copy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
    throw last_error("DuplicateHandle");
  }
  return PipeEnd(native_of(copy));
}

// Quotes one argument so that the child's command-line parser (the C
// runtime's, or CommandLineToArgvW) gives it back unchanged: backslashes
// count only before a double quote, so those are doubled, and each quote is
// escaped.
void append_argument(std::wstring& line, std::wstring_view argument) {
  line += L' ';
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line += argument;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The program comes first and is parsed by other rules: everything between
// two quotes, backslashes included, is taken literally. A path cannot hold a
// quote, so always quoting it is exact.
std::wstring command_line(const ChildCommand& command) {
  if (command.program.find('"') != std::string::npos) {
    throw OsError("CreateProcessW(" + command.program + ")", ERROR_BAD_PATHNAME);
  }
  std::wstring line = L"\"" + widen(command.program) + L"\"";
  for (const std::string& argument : command.arguments) {
    if (argument.find('\0') != std::string::npos) {
      throw OsError("CreateProcessW: argument", ERROR_INVALID_PARAMETER);
    }
    append_argument(line, widen(argument));
  }
  return line;
}

std::wstring_view entry_name(std::wstring_view entry) {
  // Names of the hidden per-drive variables start with '=' ("=C:=C:\dir").
  return entry.substr(0, entry.find(L'=', 1));
}

bool names_equal(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_EQUAL;
}

bool name_less(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

// This process's environment with the changes applied in order, as the
// block CreateProcessW takes: sorted by name without regard to case, each
// entry NUL-terminated, and one more NUL at the end.
std::wstring environment_block(const std::vector<EnvChange>& changes) {
  std::vector<std::wstring> entries;
  wchar_t* current = ::GetEnvironmentStringsW();
  if (current == nullptr) throw last_error("GetEnvironmentStringsW");
  for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
    entries.emplace_back(entry);
  }
  ::FreeEnvironmentStringsW(current);

  for (const EnvChange& change : changes) {
    if (change.name.empty() || change.name.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
        (change.value && change.value->find('\0') != std::string::npos)) {
      throw OsError("CreateProcessW: environment variable `" + change.name + "`", ERROR_INVALID_PARAMETER);
    }
    const std::wstring name = widen(change.name);
    std::erase_if(entries, [&](const std::wstring& entry) { return names_equal(entry_name(entry), name); });
    if (change.value) entries.push_back(name + L"=" + widen(*change.value));
  }
  std::stable_sort(entries.begin(), entries.end(), [](const std::wstring& a, const std::wstring& b) {
    return name_less(entry_name(a), entry_name(b));
  });

  std::wstring block;
  for (const std::wstring& entry : entries) {
    block += entry;
    block += L'\0';
  }
  // An empty block still needs its two terminating NULs.
  if (entries.empty()) block += L'\0';
  block += L'\0';
  return block;
}

// Restricts what the child inherits to exactly `handles`.
class HandleListAttribute {
 public:
  explicit HandleListAttribute(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    storage_.resize(size / sizeof(std::uint64_t) + 1);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
    if (!::InitializeProcThreadAttributeList(list_, 1, 0, &size)) {
      throw last_error("InitializeProcThreadAttributeList");
    }
    if (!::UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                     handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const OsError error = last_error("UpdateProcThreadAttribute");
      ::DeleteProcThreadAttributeList(list_);
      throw error;
    }
  }
  HandleListAttribute(const HandleListAttribute&) = delete;
  HandleListAttribute& operator=(const HandleListAttribute&) = delete;
  ~HandleListAttribute() { ::DeleteProcThreadAttributeList(list_); }
  LPPROC_THREAD_ATTRIBUTE_LIST get() const noexcept { return list_; }

 private:
  std::vector<std::uint64_t> storage_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

// The job of every child tied to this process, and of whatever those start
// in turn: the system ends them all when the last handle to it closes, which
// is when this process ends, however it ends. Never closed here.
HANDLE tying_job() {
  static const HANDLE job = [] {
    const HANDLE created = ::CreateJobObjectW(nullptr, nullptr);
    if (created == nullptr) throw last_error("CreateJobObjectW");
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!::SetInformationJobObject(created, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      const OsError error = last_error("SetInformationJobObject");
      ::CloseHandle(created);
      throw error;
    }
    return created;
  }();
  return job;
}

// A child started suspended goes into the job before it runs a single
// instruction, so that nothing it starts can escape the job; one that cannot
// be put there is ended.
void tie_and_resume(const PROCESS_INFORMATION& info, HANDLE job) {
  if (!::AssignProcessToJobObject(job, info.hProcess)) {
    const OsError error = last_error("AssignProcessToJobObject");
    ::TerminateProcess(info.hProcess, 1);
    throw error;
  }
  if (::ResumeThread(info.hThread) == static_cast<DWORD>(-1)) {
    const OsError error = last_error("ResumeThread");
    ::TerminateProcess(info.hProcess, 1);
    throw error;
  }
}

}  // namespace

void PipeEnd::close() noexcept {
  if (native_ == CLOSED) return;
  ::CloseHandle(handle_of(native_));
  native_ = CLOSED;
}

bool PipeEnd::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), MAX_TRANSFER));
    if (!::WriteFile(handle_of(native_), bytes.data(), chunk, &written, nullptr)) {
      const DWORD error = ::GetLastError();
      // The reader closed its end (ERROR_NO_DATA while it is being closed).
      if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA) return false;
      throw OsError("WriteFile", static_cast<int>(error));
    }
    bytes.remove_prefix(written);
  }
  return true;
}

std::size_t PipeEnd::read_some(std::span<char> buffer) {
  const auto wanted = static_cast<DWORD>(std::min(buffer.size(), MAX_TRANSFER));
  for (;;) {
    DWORD got = 0;
    if (!::ReadFile(handle_of(native_), buffer.data(), wanted, &got, nullptr)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_BROKEN_PIPE) return 0;
      throw OsError("ReadFile", static_cast<int>(error));
    }
    if (got > 0 || wanted == 0 || read_of_nothing_ends_input(handle_of(native_))) return got;
  }
}

ChildProcess ChildProcess::start(const ChildCommand& command) {
  std::wstring line = command_line(command);
  std::wstring environment = environment_block(command.env_changes);

  Pipe in;
  Pipe out;
  Pipe err;
  PipeEnd child_in;
  PipeEnd child_out;
  PipeEnd child_err;
  if (command.stdio == ChildStdio::Piped) {
    in = make_pipe();
    out = make_pipe();
    err = make_pipe();
    child_in = std::move(in.read);
    child_out = std::move(out.write);
    child_err = std::move(err.write);
    make_inheritable(child_in);
    make_inheritable(child_out);
    make_inheritable(child_err);
  } else {
    child_in = inheritable_standard_handle(STD_INPUT_HANDLE);
    child_out = inheritable_standard_handle(STD_OUTPUT_HANDLE);
    child_err = inheritable_standard_handle(STD_ERROR_HANDLE);
  }

  std::vector<HANDLE> inherited;
  for (const PipeEnd* end : {&child_in, &child_out, &child_err}) {
    if (end->is_open()) inherited.push_back(handle_of(end->native()));
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = child_in.is_open() ? handle_of(child_in.native()) : nullptr;
  startup.StartupInfo.hStdOutput = child_out.is_open() ? handle_of(child_out.native()) : nullptr;
  startup.StartupInfo.hStdError = child_err.is_open() ? handle_of(child_err.native()) : nullptr;

  std::optional<HandleListAttribute> handle_list;
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  if (!inherited.empty()) {
    handle_list.emplace(inherited);
    startup.lpAttributeList = handle_list->get();
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }

  // Named as the application, a path is the file itself, relative to the
  // current directory, with no ".exe" added; without that name the system
  // searches the program's own directory, the current one, its own and PATH.
  const std::wstring application = widen(command.program);

  const bool tied = command.lifetime == ChildLifetime::TiedToThisProcess;
  const HANDLE job = tied ? tying_job() : nullptr;
  if (tied) flags |= CREATE_SUSPENDED;

  PROCESS_INFORMATION info{};
  if (!::CreateProcessW(command.lookup == ProgramLookup::Path ? application.c_str() : nullptr, line.data(),
                        nullptr, nullptr, inherited.empty() ? FALSE : TRUE, flags, environment.data(), nullptr,
                        &startup.StartupInfo, &info)) {
    throw last_error("CreateProcessW(" + command.program + ")");
  }
  const Handle thread(info.hThread);
  if (tied) {
    try {
      tie_and_resume(info, job);
    } catch (const OsError&) {
      ::CloseHandle(info.hProcess);
      throw;
    }
  }
  return ChildProcess(native_of(info.hProcess), static_cast<std::uint32_t>(info.dwProcessId),
                      std::move(in.write), std::move(out.read), std::move(err.read));
}

namespace native_child {

void wait_for_end(std::intptr_t process) {
  if (::WaitForSingleObject(handle_of(process), INFINITE) == WAIT_FAILED) throw last_error("WaitForSingleObject");
}

std::uint32_t reap(std::intptr_t process) {
  DWORD code = 0;
  if (!::GetExitCodeProcess(handle_of(process), &code)) throw last_error("GetExitCodeProcess");
  return code;
}

bool terminate(std::intptr_t process) noexcept { return ::TerminateProcess(handle_of(process), 1) != 0; }

void release(std::intptr_t process) noexcept { ::CloseHandle(handle_of(process)); }

}  // namespace native_child

}  // namespace platform
