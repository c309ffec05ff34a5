/*
 * Pins the exact text and length of the clear payload.
 */
#include "fixtures/payloads.h"

#include <gtest/gtest.h>

namespace {

TEST(Payloads, ClearPayloadPlacesTheSessionIdBetweenItsFixedTexts) {
  const std::string payload = ssap::clear_payload();
  EXPECT_EQ(payload, R"({"source":"clear","session_id":"00000000-0000-4000-8000-000000000000"})");
  // 18 bytes through the comma, 13 for the key and colon, 38 for the quoted id, 1 brace.
  EXPECT_EQ(payload.size(), 70u);
}

}  // namespace
