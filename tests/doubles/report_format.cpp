/*
 * Writes a Report as lines of text and rebuilds a Report from such text. Text values go through
 * escape before add_line joins them, so a newline or blank inside one cannot pass for a line end
 * or a separator. parse_report splits each line at its first blank and picks the field by its
 * kind, leaving the process id, variables and files to helpers of their own. Whatever it cannot
 * read ends in std::invalid_argument, so a caller gets a whole report or none.
 */
#include "tests/doubles/report_format.h"

#include <charconv>
#include <stdexcept>

#include "tests/doubles/script.h"

namespace hook_double {

namespace {

void add_line(std::string& text, std::string_view kind, std::string_view value) {
  text += kind;
  text += ' ';
  text += value;
  text += '\n';
}

[[noreturn]] void refuse(std::string_view why, std::string_view line) {
  throw std::invalid_argument("report line `" + std::string(line) + "`: " + std::string(why));
}

// from_chars stops at the first character that is no digit and still reports success, so `7x` is
// caught only by comparing the end; 4294967296 does not fit 32 bits and is caught by the error.
std::uint32_t parse_pid(std::string_view value, std::string_view line) {
  std::uint32_t pid = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pid);
  if (error != std::errc() || end != value.data() + value.size()) refuse("not a process id", line);
  return pid;
}

// Windows lists hidden per-drive variables whose names start with '=', so
// the name ends at the first '=' after its first character.
std::pair<std::string, std::string> parse_variable(std::string_view value, std::string_view line) {
  const std::string entry = unescape(value);
  // For `=C:=C:\work` the search from index 1 finds index 3, which gives the name `=C:` and the
  // value `C:\work`.
  const std::size_t equals = entry.find('=', 1);
  if (equals == std::string::npos) refuse("no '=' in the variable", line);
  return {entry.substr(0, equals), entry.substr(equals + 1)};
}

std::pair<std::string, std::optional<std::string>> parse_file(std::string_view value, std::string_view line) {
  const std::size_t blank = value.find(' ');
  if (blank == std::string_view::npos) refuse("no contents for the file", line);
  const std::string_view contents = value.substr(blank + 1);
  std::optional<std::string> bytes;
  // The leading '=' keeps an empty file (`=`) and a file that holds the word missing (`=missing`)
  // apart from a file that is absent.
  if (contents.starts_with('=')) {
    bytes = unescape(contents.substr(1));
  } else if (contents != "missing") {
    refuse("the contents are neither =BYTES nor missing", line);
  }
  return {unescape(value.substr(0, blank)), std::move(bytes)};
}

}  // namespace

std::string format_report(const Report& report) {
  std::string text;
  for (const std::string& argument : report.arguments) add_line(text, "arg", escape(argument));
  add_line(text, "cwd", escape(report.cwd));
  add_line(text, "pid", std::to_string(report.pid));
  for (const auto& [name, value] : report.environment) add_line(text, "env", escape(name + "=" + value));
  // Input that was read but empty still gets its line, with nothing after the blank; only an unset
  // optional leaves the line out.
  if (report.stdin_bytes) add_line(text, "stdin", escape(*report.stdin_bytes));
  for (const auto& [relative, bytes] : report.files) {
    add_line(text, "file", escape(relative) + ' ' + (bytes ? "=" + escape(*bytes) : std::string("missing")));
  }
  for (const std::string& handle : report.inherited) add_line(text, "inherited", escape(handle));
  for (const std::string& name : report.ignored_signals) add_line(text, "ignored-signal", escape(name));
  for (const std::string& name : report.blocked_signals) add_line(text, "blocked-signal", escape(name));
  return text;
}

Report parse_report(std::string_view text) {
  // Once the text is known to end in a newline, each find below succeeds and remove_prefix cannot
  // step past the end. Empty text passes here and is refused after the loop for its missing cwd
  // and pid.
  if (!text.empty() && !text.ends_with('\n')) refuse("cut short", text.substr(text.rfind('\n') + 1));
  Report report;
  bool seen_cwd = false;
  bool seen_pid = false;
  while (!text.empty()) {
    const std::string_view line = text.substr(0, text.find('\n'));
    text.remove_prefix(line.size() + 1);
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) refuse("no value", line);
    const std::string_view kind = line.substr(0, blank);
    const std::string_view value = line.substr(blank + 1);
    if (kind == "arg") {
      report.arguments.push_back(unescape(value));
    } else if (kind == "cwd") {
      // A flag records the first sight, since an empty directory or pid 0 in the report could not
      // tell given from not given.
      if (std::exchange(seen_cwd, true)) refuse("a second working directory", line);
      report.cwd = unescape(value);
    } else if (kind == "pid") {
      if (std::exchange(seen_pid, true)) refuse("a second process id", line);
      report.pid = parse_pid(value, line);
    } else if (kind == "env") {
      report.environment.push_back(parse_variable(value, line));
    } else if (kind == "stdin") {
      if (report.stdin_bytes) refuse("a second input", line);
      report.stdin_bytes = unescape(value);
    } else if (kind == "file") {
      report.files.push_back(parse_file(value, line));
    } else if (kind == "inherited") {
      report.inherited.push_back(unescape(value));
    } else if (kind == "ignored-signal") {
      report.ignored_signals.push_back(unescape(value));
    } else if (kind == "blocked-signal") {
      report.blocked_signals.push_back(unescape(value));
    } else {
      refuse("unknown kind", line);
    }
  }
  if (!seen_cwd || !seen_pid) throw std::invalid_argument("report without its working directory or process id");
  return report;
}

}  // namespace hook_double
