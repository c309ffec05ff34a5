#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "platform/os_error.h"
#include "platform/subprocess.h"
#include "platform/subprocess_native.h"
#include "platform/wide_win32.h"

namespace platform {

namespace {

// Large enough that a child writing a flood rarely waits for the reader.
constexpr DWORD PIPE_BUFFER_BYTES = 64 * 1024;

HANDLE handle_of(std::intptr_t process) { return reinterpret_cast<HANDLE>(process); }

OsError last_error(const std::string& context) { return OsError(context, static_cast<int>(::GetLastError())); }

void make_inheritable(const PipeEnd& end) {
  if (!::SetHandleInformation(end.native(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) {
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
  return PipeEnd(FileHandle(copy));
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
  for (const std::string& argument : command.arguments) append_argument(line, widen(argument));
  return line;
}

std::wstring_view entry_name(std::wstring_view entry) { return entry.substr(0, entry.find(L'=', 1)); }

bool name_less(std::wstring_view a, std::wstring_view b) {
  return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                TRUE) == CSTR_LESS_THAN;
}

// The entries as the block CreateProcessW takes: sorted by name without
// regard to case, each entry NUL-terminated, and one more NUL at the end.
std::wstring environment_block(const std::vector<std::string>& environment) {
  std::vector<std::wstring> entries;
  entries.reserve(environment.size());
  for (const std::string& entry : environment) entries.push_back(widen_exact(entry));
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

namespace native_child {

const std::string_view START_CALL = "CreateProcessW";
const int INVALID_ARGUMENT = ERROR_INVALID_PARAMETER;

// A pipe's reader going away shows up as an error of the write alone.
int write_to_pipe(NativeHandle pipe, std::string_view bytes) { return write_every_byte(pipe, bytes); }

// Both ends start out not inheritable; only the child's end is made
// inheritable, and only the handle list of spawn lets it through.
Pipe make_pipe() {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  if (!::CreatePipe(&read, &write, nullptr, PIPE_BUFFER_BYTES)) throw last_error("CreatePipe");
  return {PipeEnd(FileHandle(read)), PipeEnd(FileHandle(write))};
}

std::vector<std::string> current_environment() {
  wchar_t* const current = ::GetEnvironmentStringsW();
  if (current == nullptr) throw last_error("GetEnvironmentStringsW");
  std::vector<std::string> entries;
  try {
    for (const wchar_t* entry = current; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
      entries.push_back(narrow_exact(entry));
    }
  } catch (...) {
    ::FreeEnvironmentStringsW(current);
    throw;
  }
  ::FreeEnvironmentStringsW(current);
  return entries;
}

Started spawn(const ChildCommand& command, std::vector<std::string> environment, const ChildEnds& ends) {
  std::wstring line = command_line(command);
  std::wstring block = environment_block(environment);

  // A child that shares this process's standard streams gets inheritable
  // copies of them.
  const bool piped = ends.in.is_open();
  ChildEnds shared;
  if (piped) {
    make_inheritable(ends.in);
    make_inheritable(ends.out);
    make_inheritable(ends.err);
  } else {
    shared = {inheritable_standard_handle(STD_INPUT_HANDLE), inheritable_standard_handle(STD_OUTPUT_HANDLE),
              inheritable_standard_handle(STD_ERROR_HANDLE)};
  }
  const ChildEnds& child = piped ? ends : shared;

  std::vector<HANDLE> inherited;
  for (const PipeEnd* end : {&child.in, &child.out, &child.err}) {
    if (end->is_open()) inherited.push_back(end->native());
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = child.in.is_open() ? child.in.native() : nullptr;
  startup.StartupInfo.hStdOutput = child.out.is_open() ? child.out.native() : nullptr;
  startup.StartupInfo.hStdError = child.err.is_open() ? child.err.native() : nullptr;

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
                        nullptr, nullptr, inherited.empty() ? FALSE : TRUE, flags, block.data(), nullptr,
                        &startup.StartupInfo, &info)) {
    throw last_error("CreateProcessW(" + command.program + ")");
  }
  const FileHandle thread(info.hThread);
  if (tied) {
    try {
      tie_and_resume(info, job);
    } catch (const OsError&) {
      ::CloseHandle(info.hProcess);
      throw;
    }
  }
  return {reinterpret_cast<std::intptr_t>(info.hProcess), static_cast<std::uint32_t>(info.dwProcessId), false};
}

// The handle keeps the child's id its own until release.
std::uint32_t wait_for_end(std::intptr_t process) {
  if (::WaitForSingleObject(handle_of(process), INFINITE) == WAIT_FAILED) throw last_error("WaitForSingleObject");
  DWORD code = 0;
  if (!::GetExitCodeProcess(handle_of(process), &code)) throw last_error("GetExitCodeProcess");
  return code;
}

bool terminate(std::intptr_t process, bool) noexcept { return ::TerminateProcess(handle_of(process), 1) != 0; }

void release(std::intptr_t process, bool) noexcept { ::CloseHandle(handle_of(process)); }

}  // namespace native_child

}  // namespace platform
