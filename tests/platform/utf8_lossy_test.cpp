// The lenient decoding that the scenarios (decode_lenient) and the reports
// apply to captured output.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/utf8.h"
#include "tests/support/reference_decoder.h"

namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

struct DecodeCase {
  std::string bytes;
  std::string text;
};

// The known answers hold for the reference decoder as well, which the random
// inputs below then trust.
const struct {
  const char* name;
  std::string (*decode)(std::string_view);
} DECODERS[] = {{"decode_utf8_lossy", platform::decode_utf8_lossy}, {"reference_decode", ssap_test::reference_decode}};

TEST(DecodeUtf8Lossy, ReplacesEachMaximalSubpart) {
  const std::string ascii40(40, 'a');
  const DecodeCase cases[] = {
      {"", ""},
      {"a\xFF" "b", "a" + R + "b"},
      {"\xE2\x82", R},                      // cut off at the end
      {"\xE2\x82" "A", R + "A"},
      {"\xED\xA0\x80", R + R + R},          // encoded surrogate
      {"\xC0\xAF", R + R},                  // overlong
      {"\xE0\x80\xAF", R + R + R},          // overlong
      {"\xF0\x9F\x98", R},                  // cut off at the end
      {"\xF0\x9F\x98" "x\xF0\x9F\x98\x80", R + "x\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xF5\x80", R + R},
      {"\x80\xBF\xFE\xFF", R + R + R + R},  // lone continuations, never-valid bytes
      {"\xC3\xA9\xC3", "\xC3\xA9" + R},
      {"\xE2\xC3\xA9", R + "\xC3\xA9"},     // a lead byte ends the subpart before it
      {ascii40 + "\xE2\x82", ascii40 + R},  // after whole ASCII blocks
      {std::string(32, 'b') + "\xFF" + std::string(40, 'c'), std::string(32, 'b') + R + std::string(40, 'c')},
      // The example sequence of the Unicode standard's substitution practice.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64", "a" + R + R + R + "b" + R + "c" + R + R + "d"},
      {"x\xE2\x82y", "x" + R + "y"},
      {"\xFF\xFE", R + R},
  };
  for (const auto& [name, decode] : DECODERS) {
    for (const auto& c : cases) {
      EXPECT_EQ(decode(c.bytes), c.text) << name << " " << testing::PrintToString(c.bytes);
    }
  }
}

TEST(DecodeUtf8Lossy, KeepsWellFormedInputUnchanged) {
  const std::string inputs[] = {
      "",
      std::string("nul\0inside", 10),
      "caf\xC3\xA9 \xF0\x9F\x98\x80 \xEF\xBF\xBF",
      std::string("nul\0inside\r\nline two\n", 22),
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xEF\xBB\xBF\xED\x9F\xBF",
      std::string(100, 'x') + "\xC3\xA9" + std::string(31, 'y'),
  };
  for (const auto& [name, decode] : DECODERS) {
    for (const auto& bytes : inputs) {
      EXPECT_EQ(decode(bytes), bytes) << name << " " << testing::PrintToString(bytes);
    }
  }
}

TEST(DecodeUtf8Lossy, FindsACutOffCharacterAtEveryOffset) {
  // A character missing its last bytes, followed by a long ASCII stretch, at
  // every position relative to the blocks that are checked at once, after
  // ASCII and after two-byte characters.
  const std::string cut_offs[] = {"\xC3", "\xE2", "\xE2\x82", "\xF0", "\xF0\x9F", "\xF0\x9F\x98"};
  const std::string tail(200, 't');
  for (const auto& cut_off : cut_offs) {
    for (std::size_t length = 0; length < 100; ++length) {
      std::string two_byte_head;
      for (std::size_t k = 0; k < length / 2; ++k) two_byte_head += "\xC3\xA9";
      two_byte_head.append(length % 2, 'h');
      for (const std::string& head : {std::string(length, 'h'), two_byte_head}) {
        ASSERT_EQ(platform::decode_utf8_lossy(head + cut_off + tail), head + R + tail)
            << testing::PrintToString(head + cut_off);
      }
    }
  }
}

// Bytes that sit on the edges of the lead and continuation ranges, so that
// random inputs hit every row of the table and every way a sequence breaks.
constexpr unsigned char INTERESTING[] = {
    0x00, 0x0A, 0x0D, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2,
    0xDF, 0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};

std::string random_input(std::mt19937_64& rng, std::size_t max_length, unsigned ascii_percent) {
  std::string bytes(static_cast<std::size_t>(rng() % (max_length + 1)), '\0');
  for (char& c : bytes) {
    const std::uint64_t draw = rng();
    if (draw % 100 < ascii_percent) {
      c = static_cast<char>('a' + (draw >> 8) % 26);
    } else {
      c = static_cast<char>(INTERESTING[(draw >> 8) % sizeof INTERESTING]);
    }
  }
  return bytes;
}

// Well-formed text from characters at the edges of every row of the table,
// mostly ASCII, with a few bytes overwritten by edge bytes: long well-formed
// stretches with errors in every position relative to a block.
std::string damaged_text(std::mt19937_64& rng, std::size_t max_length) {
  static const std::string CHARACTERS[] = {
      "a", "b", "\n", "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xE1\x80\x80", "\xEC\xBF\xBF",
      "\xED\x80\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80",
      "\xF1\x80\x80\x80", "\xF3\xBF\xBF\xBF", "\xF4\x80\x80\x80", "\xF4\x8F\xBF\xBF"};
  const std::size_t length = static_cast<std::size_t>(rng() % (max_length + 1));
  // From dense non-ASCII to long ASCII stretches.
  const std::uint64_t ascii_permille = std::array<std::uint64_t, 3>{500, 900, 990}[rng() % 3];
  std::string text;
  while (text.size() < length) {
    const std::uint64_t draw = rng();
    text += draw % 1000 < ascii_permille ? std::string(1, 'x') : CHARACTERS[(draw >> 16) % std::size(CHARACTERS)];
  }
  const std::uint64_t damage = rng() % 4;
  for (std::uint64_t k = 0; k < damage && !text.empty(); ++k) {
    text[rng() % text.size()] = static_cast<char>(INTERESTING[rng() % sizeof INTERESTING]);
  }
  if (rng() % 4 == 0 && !text.empty()) text.resize(rng() % text.size());
  return text;
}

// The decoding, and a copy from replace_ill_formed_utf8 exactly when there
// is something to replace: input is ill-formed exactly when its decoding
// differs from it, since every decoding is well-formed.
void agrees_with_the_reference_decoder(const std::string& bytes) {
  const std::string expected = ssap_test::reference_decode(bytes);
  ASSERT_EQ(platform::decode_utf8_lossy(bytes), expected) << testing::PrintToString(bytes);
  ASSERT_EQ(platform::replace_ill_formed_utf8(bytes).has_value(), expected != bytes) << testing::PrintToString(bytes);
}

TEST(DecodeUtf8Lossy, AgreesWithTheReferenceDecoderOnRandomInput) {
  std::mt19937_64 rng(0x5eeddecafULL);
  struct Batch {
    int count;
    std::size_t max_length;
    unsigned ascii_percent;
  };
  // Short inputs dense with edge bytes, then long mostly-ASCII ones.
  const Batch batches[] = {{20000, 12, 20}, {2000, 400, 95}};
  for (const Batch& batch : batches) {
    for (int n = 0; n < batch.count; ++n) {
      ASSERT_NO_FATAL_FAILURE(agrees_with_the_reference_decoder(random_input(rng, batch.max_length, batch.ascii_percent)));
    }
  }
  for (int n = 0; n < 5000; ++n) {
    ASSERT_NO_FATAL_FAILURE(agrees_with_the_reference_decoder(damaged_text(rng, 600)));
  }
}

TEST(DecodeUtf8Lossy, AgreesWithTheReferenceDecoderWhereverASequenceCrossesAPiece) {
  // A long input is decoded a piece at a time. Cycles of odd length repeated
  // over 1 MiB put every offset within a cycle on some boundary of any
  // power-of-two piece from 8 bytes up: characters and cut-off sequences
  // cross the boundaries at every point.
  const std::string cycles[] = {
      "\xF0\x9F\x98\x80\xF0\x9F\x98",  // a four-byte character, then one cut off
      "\xE2\x82\xAC\xE2\x82",          // a three-byte character, then one cut off
      "abcd\xC3\xA9\xE9",                 // ASCII, a two-byte character, a Latin-1 byte
      "\xFF",                             // every byte replaced: the text is three times the input
  };
  for (const std::string& cycle : cycles) {
    std::string bytes;
    while (bytes.size() < (std::size_t{1} << 20)) bytes += cycle;
    ASSERT_TRUE(platform::decode_utf8_lossy(bytes) == ssap_test::reference_decode(bytes))
        << testing::PrintToString(cycle);
  }
}

}  // namespace
