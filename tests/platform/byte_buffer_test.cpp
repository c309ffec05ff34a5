/*
 * Fills a buffer by asking for room, writing into it and committing what was written, while a
 * plain string collects the same bytes as the model to compare with. The model is carried along
 * through growth and moves, so lost, repeated or misplaced bytes show.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>

#include "platform/byte_buffer.h"

namespace {

// Appends `count` bytes of a position-dependent pattern in pieces of `piece`.
void fill(platform::ByteBuffer& buffer, std::string& expected, std::size_t count, std::size_t piece) {
  while (count > 0) {
    const std::size_t now = std::min(piece, count);
    const auto room = buffer.spare(now);
    ASSERT_EQ(room.size(), now);
    for (std::size_t i = 0; i < now; ++i) {
      // The model grows inside this loop, so both terms advance: an empty start gives a, i, q, y,
      // g.
      const char byte = static_cast<char>('a' + (expected.size() * 7 + i) % 26);
      room[i] = byte;
      expected.push_back(byte);
    }
    buffer.commit(now);
    count -= now;
  }
}

TEST(ByteBuffer, KeepsEveryByteAcrossGrowthInPiecesOfAnySize) {
  for (const std::size_t piece : {std::size_t{1}, std::size_t{4095}, std::size_t{64 * 1024}, std::size_t{3 << 20}}) {
    SCOPED_TRACE(piece);
    platform::ByteBuffer buffer;
    std::string expected;
    fill(buffer, expected, (5 << 20) + 123, piece);
    EXPECT_EQ(buffer.size(), expected.size());
    EXPECT_TRUE(buffer.view() == expected);
  }
}

TEST(ByteBuffer, RoomNotCommittedAddsNothingAndMovesTakeTheBytes) {
  platform::ByteBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  std::string expected;
  fill(buffer, expected, 100'000, 10'000);
  // Dirties a mebibyte of room that is then never committed.
  std::memset(buffer.spare(1 << 20).data(), 'x', 1 << 20);
  buffer.commit(0);
  EXPECT_TRUE(buffer.view() == expected);

  platform::ByteBuffer moved(std::move(buffer));
  EXPECT_TRUE(buffer.empty());
  // The model continues at 100,000 bytes, so the new owner must append, not start over.
  fill(moved, expected, 200'000, 70'000);
  EXPECT_TRUE(moved.view() == expected);

  platform::ByteBuffer assigned;
  std::string replaced;
  fill(assigned, replaced, 10, 10);
  assigned = std::move(moved);
  EXPECT_TRUE(moved.empty());
  EXPECT_TRUE(assigned.view() == expected);
}

}  // namespace
