/*
 * Parses a compiled terminfo description held in memory into a TerminfoEntry. The Reader moves
 * strictly forward through the header, names, booleans, numbers, string offsets and string table,
 * so the reads must keep that order. A short range, unknown magic, negative count or bad string
 * offset gives no entry at all instead of a partial one.
 */
#include "runner/terminal/terminfo.h"

namespace ssap {

namespace {

constexpr std::int32_t LEGACY_MAGIC = 0432;    // numbers are 16 bits wide
constexpr std::int32_t EXTENDED_MAGIC = 01036;  // numbers are 32 bits wide

// Little-endian fields read from the front of a byte range, failing softly
// when the range ends early.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}

  bool take(std::size_t count, std::string_view& out) {
    // position_ never passes the end, so the subtraction cannot wrap; adding count to position_
    // instead could overflow.
    if (bytes_.size() - position_ < count) return false;
    out = bytes_.substr(position_, count);
    position_ += count;
    return true;
  }
  bool int16(std::int32_t& out) { return integer(2, out); }
  bool int32(std::int32_t& out) { return integer(4, out); }
  // Offsets count from the start of the description: 12 header bytes, 5 of names and 2 booleans
  // end at 19, so one padding byte is skipped. At the end of the range it stays put.
  void align_even() {
    if (position_ % 2 == 1 && position_ < bytes_.size()) ++position_;
  }
  std::size_t position() const { return position_; }

 private:
  bool integer(std::size_t width, std::int32_t& out) {
    std::string_view field;
    if (!take(width, field)) return false;
    std::uint32_t value = 0;
    // Goes from the last byte to the first, so bytes 1A 01 give 0x011A, which is octal 0432.
    for (std::size_t i = width; i-- > 0;) value = (value << 8) | static_cast<unsigned char>(field[i]);
    if (width == 2) {
      // The 16-bit step restores the sign: FF FF becomes -1, not 65535.
      out = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    } else {
      out = static_cast<std::int32_t>(value);
    }
    return true;
  }

  std::string_view bytes_;
  std::size_t position_ = 0;
};

bool count_field(Reader& reader, std::size_t& out) {
  std::int32_t value = 0;
  // A negative count must be refused before the cast, which would turn it into a huge size.
  if (!reader.int16(value) || value < 0) return false;
  out = static_cast<std::size_t>(value);
  return true;
}

}  // namespace

std::optional<std::string_view> TerminfoEntry::string_at(std::size_t index) const {
  // An index past the entry's strings and a string it lacks give the same answer.
  if (index >= strings.size() || !strings[index]) return std::nullopt;
  return std::string_view(*strings[index]);
}

std::optional<TerminfoEntry> parse_terminfo(std::string_view bytes) {
  Reader reader(bytes);
  std::int32_t magic = 0;
  if (!reader.int16(magic) || (magic != LEGACY_MAGIC && magic != EXTENDED_MAGIC)) return std::nullopt;
  std::size_t names_size = 0, boolean_count = 0, number_count = 0, string_count = 0, table_size = 0;
  if (!count_field(reader, names_size) || !count_field(reader, boolean_count) ||
      !count_field(reader, number_count) || !count_field(reader, string_count) ||
      !count_field(reader, table_size)) {
    return std::nullopt;
  }

  TerminfoEntry entry;
  std::string_view field;
  if (!reader.take(names_size, field)) return std::nullopt;
  // Keeps the text before the first NUL; without one, find returns npos and the whole field is
  // kept.
  entry.names = std::string(field.substr(0, field.find('\0')));

  if (!reader.take(boolean_count, field)) return std::nullopt;
  entry.booleans.reserve(boolean_count);
  for (const char flag : field) entry.booleans.push_back(flag == 1);
  // Numbers start on an even offset.
  reader.align_even();

  entry.numbers.resize(number_count);
  for (std::int32_t& number : entry.numbers) {
    if (!(magic == LEGACY_MAGIC ? reader.int16(number) : reader.int32(number))) return std::nullopt;
  }

  std::vector<std::int32_t> offsets(string_count);
  for (std::int32_t& offset : offsets) {
    // Offsets are 16 bits wide in both formats; the magic changes only the width of numbers.
    if (!reader.int16(offset)) return std::nullopt;
  }
  std::string_view table;
  if (!reader.take(table_size, table)) return std::nullopt;

  entry.strings.resize(string_count);
  for (std::size_t i = 0; i < string_count; ++i) {
    if (offsets[i] < 0) continue;  // -1 absent, -2 cancelled
    const auto start = static_cast<std::size_t>(offsets[i]);
    if (start >= table.size()) return std::nullopt;
    const std::size_t end = table.find('\0', start);
    // The string must end inside the table, so one without its NUL rejects the description.
    if (end == std::string_view::npos) return std::nullopt;
    entry.strings[i] = std::string(table.substr(start, end - start));
  }
  return entry;
}

}  // namespace ssap
