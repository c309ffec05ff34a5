/*
 * Reads the JSON reporter's output back with an independent parser, so that escaping and structure
 * are judged by a reader and not by comparing bytes. The tests drive a JsonReporter into a
 * StringOutput, parse what was written, and inspect members, their order and their values. The
 * last test feeds random bytes as captured output and compares the parsed text with a reference
 * decoder.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "runner/reports/json_reporter.h"
#include "tests/runner/reports/json_listing.h"
#include "tests/runner/reports/report_driver.h"
#include "tests/support/reference_decoder.h"

namespace ssap::testing {
namespace {

using nlohmann::ordered_json;

// Every write is one line holding one JSON object; answers the objects.
std::vector<ordered_json> parse_lines(const StringOutput& output) {
  std::vector<ordered_json> objects;
  for (const std::string& write : output.writes()) {
    // The first newline must also be the last character, which rules out a second line within one
    // write. An empty write would slip through, as npos equals 0 - 1, but then parse throws.
    EXPECT_EQ(write.find('\n'), write.size() - 1) << write;
    objects.push_back(ordered_json::parse(write));
    EXPECT_TRUE(objects.back().is_object()) << write;
  }
  return objects;
}

// The order is meaningful only because ordered_json keeps members as they were read; plain
// nlohmann::json would sort them by key.
std::vector<std::string> keys(const ordered_json& object) {
  std::vector<std::string> names;
  for (const auto& item : object.items()) names.push_back(item.key());
  return names;
}

using Keys = std::vector<std::string>;

// The listing's bytes are held to the letter in json_reporter_test.cpp
// (FOUR_LISTED_JSON); here a JSON reader takes each line as one object.
TEST(JsonLines, ListingLinesAreObjects) {
  StringOutput output;
  JsonReporter reporter(output);
  list_four_scenarios(reporter);
  const std::vector<ordered_json> lines = parse_lines(output);
  // One opening line, four scenarios and one closing line; asserted because the lines are indexed
  // next.
  ASSERT_EQ(lines.size(), 6U);
  EXPECT_EQ(lines[1]["name"], FOUR[0].name);
  EXPECT_EQ(lines[5]["total"], 4);
}

TEST(JsonLines, RunLinesAreObjectsWithTheirMembersInOrder) {
  StringOutput output;
  // With show_output set, the passing scenario's "hi" is expected in its result line as well.
  JsonReporter reporter(output, {.show_output = true});
  DrivenRun run(reporter, output);
  // A local copy that must live until the run is finished, since the results lead back to it
  // through their descriptor pointer.
  ScenarioDescriptor ignored = FOUR[3];
  ignored.ignore = true;
  ignored.ignore_message = "off\ttoday";
  run.event(event::Planned{5, 42u});
  run.event(event::LongRunning{&FOUR[0]});
  // Five different endings, three of which count as failures in the summary: failed, failed with a
  // reason, and over the time limit.
  const std::vector<CompletedScenario> results = {
      completed(FOUR[0], ScenarioOutcome::passed(), "hi\n", std::chrono::microseconds(12'345)),
      completed(FOUR[1], ScenarioOutcome::failed(), "\x1b[31mred\x1b[0m\r\n"),
      completed(FOUR[2], ScenarioOutcome::failed_with_reason("did not fail\nas \"expected\"")),
      completed(FOUR[2], ScenarioOutcome::time_limit_failed(), "", std::chrono::seconds(121)),
      completed(ignored, ScenarioOutcome::ignored()),
  };
  for (const CompletedScenario& result : results) run.event(starting(*result.descriptor));
  for (const CompletedScenario& result : results) run.event(event::Finished{result});
  run.finish(std::chrono::nanoseconds(61'234'567'891));

  const std::vector<ordered_json> lines = parse_lines(output);
  // Planned, long-running, five starts, five results and the summary make 13 lines; results
  // therefore begin at index 7 and the summary is at 12.
  ASSERT_EQ(lines.size(), 1U + 1U + 5U + 5U + 1U);
  EXPECT_EQ(keys(lines[0]), (Keys{"type", "event", "test_count", "shuffle_seed"}));
  EXPECT_EQ(lines[0]["shuffle_seed"], 42);
  EXPECT_EQ(lines[1]["event"], "timeout");
  for (std::size_t i = 2; i < 7; ++i) EXPECT_EQ(keys(lines[i]), (Keys{"type", "event", "name"}));

  const ordered_json* result = &lines[7];
  EXPECT_EQ(keys(*result), (Keys{"type", "name", "event", "exec_time", "stdout"}));
  // 12,345 microseconds are 0.012345 s. Exact comparison of doubles works because the text written
  // reads back as the same double.
  EXPECT_EQ((*result)["exec_time"].get<double>(), 0.012345);
  EXPECT_EQ((*result)["stdout"], "hi\n");
  result = &lines[8];
  // No time was recorded for this result, so exec_time is absent and not null or zero. The results
  // below with empty output likewise have no stdout member.
  EXPECT_EQ(keys(*result), (Keys{"type", "name", "event", "stdout"}));
  EXPECT_EQ((*result)["event"], "failed");
  EXPECT_EQ((*result)["stdout"], "\x1b[31mred\x1b[0m\r\n");
  result = &lines[9];
  EXPECT_EQ(keys(*result), (Keys{"type", "name", "event", "message"}));
  EXPECT_EQ((*result)["message"], "did not fail\nas \"expected\"");
  result = &lines[10];
  EXPECT_EQ(keys(*result), (Keys{"type", "name", "event", "exec_time", "reason"}));
  EXPECT_EQ((*result)["reason"], "time limit exceeded");
  result = &lines[11];
  EXPECT_EQ(keys(*result), (Keys{"type", "name", "event", "message"}));
  EXPECT_EQ((*result)["event"], "ignored");
  EXPECT_EQ((*result)["message"], "off\ttoday");

  EXPECT_EQ(keys(lines[12]),
            (Keys{"type", "event", "passed", "failed", "ignored", "measured", "filtered_out", "exec_time"}));
  EXPECT_EQ(lines[12]["event"], "failed");
  EXPECT_EQ(lines[12]["failed"], 3);
  EXPECT_EQ(lines[12]["exec_time"].get<double>(), 61.234567891);
}

// Output of every kind, valid or not, reads back as its lenient decoding.
TEST(JsonLines, CapturedOutputReadsBackAsItsDecodedText) {
  // A fixed seed repeats the same bytes on each run with a given standard library, so a failing
  // round can be reproduced.
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> length(0, 64);
  for (int round = 0; round < 500; ++round) {
    std::string bytes;
    // The length is drawn once, in the loop's initialiser; a draw of 0 gives the empty case
    // handled below.
    for (std::size_t n = length(random); n > 0; --n) bytes += static_cast<char>(byte(random));
    StringOutput output;
    JsonReporter reporter(output);
    reporter.scenario_result(completed(FOUR[1], ScenarioOutcome::failed(), bytes), RunTally{});
    const ordered_json line = ordered_json::parse(output.text());
    if (bytes.empty()) {
      EXPECT_FALSE(line.contains("stdout"));
    } else {
      // Random bytes are often invalid UTF-8, which the JSON parser would reject, so the reporter
      // has to decode them before writing.
      EXPECT_EQ(line["stdout"], ssap_test::reference_decode(bytes)) << ::testing::PrintToString(bytes);
    }
  }
}

}  // namespace
}  // namespace ssap::testing
