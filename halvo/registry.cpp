#include "halvo/registry.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "halvo/json_value.h"

namespace halvo {

namespace {

namespace fs = std::filesystem;

// Paths are UTF-8 texts; going through char8_t keeps them exact on Windows,
// where a plain string would be read in the ANSI code page.
fs::path utf8_path(const std::string& text) {
  std::u8string units;
  units.reserve(text.size());
  for (const char c : text) units.push_back(static_cast<char8_t>(c));
  return fs::path(units);
}

std::string utf8_text(const fs::path& path) {
  const std::u8string units = path.u8string();
  std::string text;
  text.reserve(units.size());
  for (const char8_t c : units) text.push_back(static_cast<char>(c));
  return text;
}

std::optional<std::string> read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return std::nullopt;
  const std::streamoff size = in.tellg();
  if (size < 0) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) return std::nullopt;
  return bytes;
}

std::optional<LiveEntry> live_entry(const fs::path& directory) {
  std::error_code error;
  if (!fs::is_regular_file(directory / "ready", error)) return std::nullopt;
  const std::optional<std::string> record = read_whole(directory / "info.json");
  if (!record) return std::nullopt;
  try {
    const JsonValue info = JsonValue::parse(*record);
    if (!info.is_object() || info.string_member("state") != "live") return std::nullopt;
    LiveEntry entry;
    entry.halvo_id = utf8_text(directory.filename());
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
  fs::directory_iterator directory(utf8_path(home) / "halvonest", error);
  if (error) return entries;
  for (const fs::directory_entry& item : directory) {
    if (!item.is_directory(error)) continue;
    if (std::optional<LiveEntry> entry = live_entry(item.path())) entries.push_back(std::move(*entry));
  }
  std::sort(entries.begin(), entries.end(),
            [](const LiveEntry& a, const LiveEntry& b) { return a.halvo_id < b.halvo_id; });
  return entries;
}

}  // namespace halvo
