/*
 * Lists the live entries found in the registry directory. live_entries walks the subdirectories
 * and hands each to live_entry, which returns nothing for one that does not qualify, so a broken
 * entry never hides the others.
 */
#include "halvo/registry.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "halvo/json_value.h"
#include "platform/fs.h"
#include "platform/path.h"

namespace halvo {

namespace {

namespace fs = std::filesystem;

// A record is a few hundred bytes; a file far larger is not one.
constexpr std::size_t RECORD_MAX_BYTES = 64 * 1024;

std::optional<LiveEntry> live_entry(const fs::path& directory) {
  std::error_code error;
  // The marker is tested first, so a directory without it is passed over before its record is
  // opened.
  if (!fs::is_regular_file(directory / "ready", error)) return std::nullopt;
  const std::optional<std::string> record =
      platform::read_file(platform::utf8_of(directory / "info.json"), RECORD_MAX_BYTES);
  if (!record) return std::nullopt;
  try {
    const JsonValue info = JsonValue::parse(*record);
    // An absent "state" compares unequal to "live" and is turned away as well.
    if (!info.is_object() || info.string_member("state") != "live") return std::nullopt;
    LiveEntry entry;
    entry.halvo_id = platform::utf8_of(directory.filename());
    // A missing text becomes empty, but one of another type throws and drops the whole entry; a
    // "pid" that is not a number is merely left out.
    entry.session_id = info.string_member("session_id").value_or("");
    entry.mode = info.string_member("mode").value_or("");
    if (const JsonValue* pid = info.find("pid"); pid != nullptr && pid->kind() == JsonValue::Kind::Number) {
      entry.pid = pid->text();
    }
    return entry;
  } catch (const JsonError&) {
    return std::nullopt;
  }
}

}  // namespace

std::vector<LiveEntry> live_entries(const std::string& home) {
  std::vector<LiveEntry> entries;
  std::error_code error;
  fs::directory_iterator directory(platform::native_path(home) / "halvonest", error);
  if (error) return entries;
  for (const fs::directory_entry& item : directory) {
    if (!item.is_directory(error)) continue;
    if (std::optional<LiveEntry> entry = live_entry(item.path())) entries.push_back(std::move(*entry));
  }
  // Directory iteration has no set order, so sorting is what makes the result repeatable.
  std::sort(entries.begin(), entries.end(),
            [](const LiveEntry& a, const LiveEntry& b) { return a.halvo_id < b.halvo_id; });
  return entries;
}

}  // namespace halvo
