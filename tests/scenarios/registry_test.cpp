/*
 * Checks the fixed scenario registry against the project's own source files. It pins the names and
 * their order, requires every entry to be runnable, and then opens each defining file to confirm
 * that the recorded line and columns enclose exactly the scenario's name. Moving or renaming a
 * scenario without updating its descriptor therefore fails here. A last test covers how a
 * scenario's return status becomes a pass or a failure message.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "platform/path.h"
#include "runner/scenario.h"
#include "scenarios/registry.h"

namespace {

// The lines of a project file; SSAP_SOURCE_DIR is the project root.
std::vector<std::string> project_file_lines(std::string relative) {
  // Recorded paths use the platform's separator, while the path opened here is joined with forward
  // slashes.
  std::replace(relative.begin(), relative.end(), platform::path_separator(), '/');
  std::ifstream in(std::string(SSAP_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    // The file is read in binary, so a checkout with CRLF line ends would leave a trailing CR on
    // each line. A file that cannot be opened yields no lines, which the caller checks for.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

bool is_identifier_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

TEST(Registry, HoldsTheFourScenariosInAscendingByteOrder) {
  std::vector<std::string> names;
  for (const ssap::ScenarioDescriptor* descriptor : ssap::SCENARIO_REGISTRY) names.emplace_back(descriptor->name);
  // In ascending byte order, as the registry keeps them.
  const std::vector<std::string> expected = {
      "coexists_with_orrelum_reorientation_on_clear",
      "emits_auto_pick_on_clean_startup",
      "rejects_mendrel_wrapper_agent_type",
      "rejects_silently_when_handoff_child",
  };
  // Comparing whole vectors catches a missing, extra, renamed or misplaced entry at once.
  EXPECT_EQ(names, expected);
}

TEST(Registry, EveryEntryIsARunnableIntegrationScenario) {
  for (const ssap::ScenarioDescriptor* descriptor : ssap::SCENARIO_REGISTRY) {
    SCOPED_TRACE(std::string(descriptor->name));
    EXPECT_FALSE(descriptor->ignore);
    EXPECT_FALSE(descriptor->ignore_message.has_value());
    EXPECT_EQ(descriptor->expected_failure.mode, ssap::ExpectedFailure::Mode::None);
    EXPECT_FALSE(descriptor->compile_failure_expected);
    EXPECT_FALSE(descriptor->build_only);
    EXPECT_EQ(descriptor->kind, ssap::ScenarioKind::Integration);
    EXPECT_NE(descriptor->entry, nullptr);
  }
}

TEST(Registry, SourcePositionsPointAtTheNameInTheDefiningFile) {
  const char separator = platform::path_separator();
  const char other = separator == '/' ? '\\' : '/';
  for (const ssap::ScenarioDescriptor* descriptor : ssap::SCENARIO_REGISTRY) {
    const std::string name(descriptor->name);
    const std::string path(descriptor->source_path);
    SCOPED_TRACE(name + " in " + path);
    // The path must be relative and use the platform's own separator throughout, with no mix of
    // the two.
    EXPECT_NE(path.find(separator), std::string::npos);
    EXPECT_EQ(path.find(other), std::string::npos);
    EXPECT_FALSE(platform::is_absolute_path(path));

    const std::vector<std::string> lines = project_file_lines(path);
    ASSERT_FALSE(lines.empty()) << "cannot read the defining file";
    ASSERT_GE(descriptor->start_line, 1u);
    ASSERT_LE(descriptor->start_line, lines.size());
    ASSERT_GE(descriptor->start_col, 1u);
    EXPECT_EQ(descriptor->end_line, descriptor->start_line);
    // The end column is exclusive: a 32-character name starting at column 5 ends at column 37.
    EXPECT_EQ(descriptor->end_col, descriptor->start_col + name.size());

    // Lines and columns count from 1, and the assertions above keep these subtractions from
    // wrapping round and the index within the file.
    const std::string& line = lines[descriptor->start_line - 1];
    const std::size_t at = descriptor->start_col - 1;
    // This has to stop the test, since substr throws when its start lies past the end of the line.
    ASSERT_LE(at + name.size(), line.size()) << line;
    EXPECT_EQ(line.substr(at, name.size()), name) << line;
    // The whole name, not a piece of a longer one.
    EXPECT_TRUE(at == 0 || !is_identifier_char(line[at - 1])) << line;
    // The end-of-line test comes first so that the character after the name is only read when
    // there is one.
    EXPECT_TRUE(at + name.size() == line.size() || !is_identifier_char(line[at + name.size()])) << line;
  }
}

TEST(Registry, CheckTerminationTurnsAStatusIntoTheResult) {
  EXPECT_EQ(ssap::check_termination(ssap::NoResult{}), std::nullopt);
  EXPECT_EQ(ssap::check_termination(std::int32_t{0}), std::nullopt);
  EXPECT_EQ(ssap::check_termination(std::int32_t{1}),
            "the test returned a termination value with a non-zero status code (1) which indicates a failure");
  // The lowest 32-bit value is written as a subtraction because the literal 2147483648 does not
  // fit in an int.
  EXPECT_EQ(ssap::check_termination(std::int32_t{-2147483647 - 1}),
            "the test returned a termination value with a non-zero status code (-2147483648) which indicates a "
            "failure");
}

}  // namespace
