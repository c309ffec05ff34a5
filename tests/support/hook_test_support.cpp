/*
 * Connects the tests with the hook double: DoubleAsTool points the environment at the double and
 * hands it a script, failure_of runs a scenario against it, and read_report loads what the double
 * recorded. The environment is the only channel to the tool, so a DoubleAsTool must be alive while
 * the scenario runs. Lookups in a report throw on unclear answers instead of returning a value
 * that a test could mistake for a result.
 */
#include "tests/support/hook_test_support.h"

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/environment.h"
#include "platform/fs.h"
#include "platform/path.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/support/read_back.h"

namespace ssap::testing {

std::string hook_double_path() { return sibling_executable("hook-double"); }
std::string halvo_path() { return sibling_executable("halvo"); }

std::uint32_t killed_status() { return platform::executable_suffix() == ".exe" ? 1u : 137u; }

// Throws when the copy already exists, as copy_file does not overwrite by default.
std::string copy_executable(const std::string& from, const std::string& directory, std::string_view name) {
  const std::string copy = platform::join_path(directory, std::string(name) + std::string(platform::executable_suffix()));
  std::filesystem::copy_file(platform::native_path(from), platform::native_path(copy));
  return copy;
}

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
  // A duplicate is an error here, because picking one value would hide it; values_of shows them
  // all.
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
  const std::optional<std::string> text = file_bytes(path);
  if (!text) throw std::runtime_error("the double wrote no report at " + path);
  return DoubleReport{hook_double::parse_report(*text)};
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
  // A wrapper set in the tester's environment would otherwise come between the runner and the
  // double.
  wrapper_.remove();
  script_.set(script);
}

bool env_names_ignore_case() { return platform::env_names_equal("ssap_case", "SSAP_CASE"); }

// Tests compare this byte for byte, so key order and spacing matter. The ids are inserted without
// JSON escaping and must not need it.
std::string live_record_json(std::string_view halvo_id, std::string_view session_id) {
  const std::string pid = std::to_string(platform::process_id());
  return R"({"halvo_id":")" + std::string(halvo_id) +
         R"(","started":"2026-05-16 00:00:00 PDT","mode":"listen","pid":)" + pid + R"(,"session_id":")" +
         std::string(session_id) + R"(","state":"live","parent_pid":)" + pid + "}";
}

// Polls each 10 ms and looks before checking the time, so a path already there returns at once.
// The file may still be incomplete when this returns true.
bool appears(const std::string& path) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (platform::file_kind(path) == platform::FileKind::Missing) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace ssap::testing
