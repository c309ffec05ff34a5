// Builds compiled terminal descriptions byte by byte, in the legacy form
// (16-bit numbers) or the extended one (32-bit numbers), for tests that need
// a description the system does not have.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ssap::testing {

// The default names take 35 bytes with their NUL, so an entry without booleans reaches 12 + 35 =
// 47 bytes before its numbers.
struct EntrySource {
  std::string names = "test-terminal|a terminal for tests";
  std::vector<std::uint8_t> booleans;  // 0 or 1
  std::vector<std::int32_t> numbers;
  // By capability index; CANCELLED marks a cancelled capability.
  std::map<std::size_t, std::string> strings;
  bool wide_numbers = false;
};

// The literal is split because "c" and "a" are hex digits and would otherwise be read as part of
// the \x01 escape.
inline const std::string CANCELLED = "\x01" "cancelled";

// Low byte first. Negative values keep their two's complement bits, so -1 becomes FF FF and -2
// becomes FE FF.
inline void put16(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  out += static_cast<char>(bits & 0xFF);
  out += static_cast<char>(bits >> 8);
}

inline void put32(std::string& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFF);
}

inline std::string compile_entry(const EntrySource& source) {
  // The map is sorted, so its last key is the highest index. A lone string at index 10 gives 11
  // slots, ten of them left at -1, which means absent.
  const std::size_t string_count = source.strings.empty() ? 0 : source.strings.rbegin()->first + 1;
  std::vector<std::int32_t> offsets(string_count, -1);
  std::string table;
  for (const auto& [index, value] : source.strings) {
    if (value == CANCELLED) {
      offsets[index] = -2;
      continue;
    }
    offsets[index] = static_cast<std::int32_t>(table.size());
    table += value;
    table += '\0';
  }

  std::string out;
  put16(out, source.wide_numbers ? 01036 : 0432);
  put16(out, static_cast<std::int32_t>(source.names.size() + 1));
  put16(out, static_cast<std::int32_t>(source.booleans.size()));
  put16(out, static_cast<std::int32_t>(source.numbers.size()));
  put16(out, static_cast<std::int32_t>(string_count));
  put16(out, static_cast<std::int32_t>(table.size()));
  out += source.names;
  out += '\0';
  for (const std::uint8_t flag : source.booleans) out += static_cast<char>(flag);
  // Numbers must start at an even offset, counted from the start of the entry, so an offset of 47
  // is padded to 48.
  if (out.size() % 2 == 1) out += '\0';
  for (const std::int32_t number : source.numbers) {
    if (source.wide_numbers) {
      put32(out, number);
    } else {
      put16(out, number);
    }
  }
  for (const std::int32_t offset : offsets) put16(out, offset);
  out += table;
  return out;
}

}  // namespace ssap::testing
