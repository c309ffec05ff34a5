#include "tests/support/hook_test_support.h"

#include <sstream>
#include <stdexcept>

#include "platform/read_file.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/doubles/script.h"

namespace ssap::testing {

std::string hook_double_path() { return sibling_executable("hook-double"); }
std::string halvo_path() { return sibling_executable("halvo"); }

std::string script(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view line : lines) {
    text += line;
    text += '\n';
  }
  return text;
}

std::vector<std::string> DoubleReport::values_of(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : environment) {
    if (key == name) values.push_back(value);
  }
  return values;
}

std::optional<std::string> DoubleReport::env(std::string_view name) const {
  const std::vector<std::string> values = values_of(name);
  if (values.size() > 1) throw std::runtime_error("variable listed twice: " + std::string(name));
  if (values.empty()) return std::nullopt;
  return values.front();
}

std::optional<std::string> DoubleReport::file(std::string_view relative) const {
  for (const auto& [name, bytes] : files) {
    if (name == relative) return bytes;
  }
  throw std::runtime_error("no such file in the report: " + std::string(relative));
}

DoubleReport read_report(const std::string& path) {
  const std::optional<std::string> text = platform::read_file(path);
  if (!text) throw std::runtime_error("the double wrote no report at " + path);
  DoubleReport report;
  std::istringstream lines(*text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    const std::string kind = line.substr(0, blank);
    const std::string rest = line.substr(blank + 1);
    if (kind == "arg") {
      report.arguments.push_back(hook_double::unescape(rest));
    } else if (kind == "cwd") {
      report.cwd = hook_double::unescape(rest);
    } else if (kind == "pid") {
      report.pid = static_cast<std::uint32_t>(std::stoul(rest));
    } else if (kind == "env") {
      const std::string entry = hook_double::unescape(rest);
      // Windows lists hidden per-drive variables whose names start with '='.
      const std::size_t equals = entry.find('=', 1);
      report.environment.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
    } else if (kind == "stdin") {
      report.stdin_bytes = hook_double::unescape(rest);
    } else if (kind == "file") {
      const std::size_t split = rest.find(' ');
      const std::string bytes = rest.substr(split + 1);
      report.files.emplace_back(hook_double::unescape(rest.substr(0, split)),
                                bytes == "missing" ? std::nullopt
                                                   : std::optional<std::string>(hook_double::unescape(bytes.substr(1))));
    } else if (kind == "inherited") {
      report.inherited.push_back(hook_double::unescape(rest));
    } else if (kind == "ignored-signal") {
      report.ignored_signals.push_back(rest);
    }
  }
  return report;
}

std::optional<std::string> failure_of(void (*scenario)()) {
  try {
    scenario();
  } catch (const AbnormalEnd& end) {
    return end.message();
  }
  return std::nullopt;
}

DoubleAsTool::DoubleAsTool(std::string_view script) {
  location_.set(hook_double_path());
  wrapper_.remove();
  script_.set(script);
}

bool env_names_ignore_case() { return platform::env_names_equal("ssap_case", "SSAP_CASE"); }

}  // namespace ssap::testing
