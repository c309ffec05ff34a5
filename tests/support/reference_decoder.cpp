/*
 * Decodes by looking up a table: the lead byte picks a row, and the following bytes are matched
 * against that row until one falls outside its range or the input ends. A complete match is copied
 * as it stands. Anything else gives one U+FFFD for the bytes matched so far, and decoding resumes
 * at the byte that broke the match.
 */
#include "tests/support/reference_decoder.h"

#include <array>
#include <cstddef>

namespace ssap_test {

namespace {

struct ByteRange {
  unsigned char low;
  unsigned char high;
  bool holds(unsigned char byte) const { return byte >= low && byte <= high; }
};

// One row per kind of well-formed sequence: the allowed range of each byte.
struct Row {
  std::size_t length;
  std::array<ByteRange, 4> bytes;
};

constexpr ByteRange TAIL{0x80, 0xBF};
constexpr std::array<Row, 9> WELL_FORMED{{
    {1, {{{0x00, 0x7F}}}},                          // U+0000..U+007F
    {2, {{{0xC2, 0xDF}, TAIL}}},                    // U+0080..U+07FF
    {3, {{{0xE0, 0xE0}, {0xA0, 0xBF}, TAIL}}},      // U+0800..U+0FFF
    {3, {{{0xE1, 0xEC}, TAIL, TAIL}}},              // U+1000..U+CFFF
    {3, {{{0xED, 0xED}, {0x80, 0x9F}, TAIL}}},      // U+D000..U+D7FF
    {3, {{{0xEE, 0xEF}, TAIL, TAIL}}},              // U+E000..U+FFFF
    {4, {{{0xF0, 0xF0}, {0x90, 0xBF}, TAIL, TAIL}}},  // U+10000..U+3FFFF
    {4, {{{0xF1, 0xF3}, TAIL, TAIL, TAIL}}},          // U+40000..U+FFFFF
    {4, {{{0xF4, 0xF4}, {0x80, 0x8F}, TAIL, TAIL}}},  // U+100000..U+10FFFF
}};

// The lead ranges do not overlap, so the first row found is the right one. The bytes 80..C1 and
// F5..FF start no row and give null.
const Row* row_for_lead(unsigned char lead) {
  for (const Row& row : WELL_FORMED) {
    if (row.bytes[0].holds(lead)) return &row;
  }
  return nullptr;
}

}  // namespace

std::string reference_decode(std::string_view bytes) {
  std::string text;
  std::size_t i = 0;
  while (i < bytes.size()) {
    const Row* row = row_for_lead(static_cast<unsigned char>(bytes[i]));
    std::size_t matched = 0;
    if (row != nullptr) {
      matched = 1;
      while (matched < row->length && i + matched < bytes.size() &&
             row->bytes[matched].holds(static_cast<unsigned char>(bytes[i + matched]))) {
        ++matched;
      }
    }
    if (row != nullptr && matched == row->length) {
      text.append(bytes.substr(i, matched));
      i += matched;
    } else {
      text.append("\xEF\xBF\xBD");
      // Skipping at least one byte keeps the loop moving. E2 82 41 matches two bytes, giving one
      // U+FFFD and then "A"; ED A0 80 gives three, since A0 and 80 cannot lead.
      i += matched == 0 ? 1 : matched;
    }
  }
  return text;
}

}  // namespace ssap_test
