/*
 * Pins how find_envelope picks one line out of captured stdout and what it reports when none fits.
 * A line qualifies when it holds both hookSpecificOutput and zor-live-auto-pick, and the first
 * such line wins. The first test runs a table of texts and expects either a view of the line or an
 * AbnormalEnd. The second compares the whole failure message, which carries stdout and stderr
 * unaltered.
 */
#include "fixtures/envelope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "runner/abnormal_end.h"

namespace {

// Holds both searched texts and no line feed, so cases can put it between other lines and still
// expect it back whole.
const std::string ENVELOPE = R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"<zor-live-auto-pick>x"}})";

struct EnvelopeCase {
  const char* what;
  std::string stdout_text;
  std::optional<std::string> envelope;  // nothing: the search fails
};

TEST(FindEnvelope, FollowsTheLineRules) {
  // Only a line feed ends a line, and a CR goes only when it stands right before one. So "log\r\n"
  // + ENVELOPE + "\r\nafter\r\n" yields ENVELOPE, while ENVELOPE + "\r" keeps its CR.
  const EnvelopeCase cases[] = {
      {"only line, no final line feed", ENVELOPE, ENVELOPE},
      {"CR LF ending is dropped", "log\r\n" + ENVELOPE + "\r\nafter\r\n", ENVELOPE},
      {"bare CR at the very end stays", ENVELOPE + "\r", ENVELOPE + "\r"},
      {"CR inside a line stays", "a\rhookSpecificOutput zor-live-auto-pick\r\n", "a\rhookSpecificOutput zor-live-auto-pick"},
      {"blanks and tabs stay", " \thookSpecificOutput zor-live-auto-pick\t \n", " \thookSpecificOutput zor-live-auto-pick\t "},
      {"empty lines are skipped", "\n\r\n\n" + ENVELOPE + "\n", ENVELOPE},
      {"texts in either order, inside words", "xzor-live-auto-picky xhookSpecificOutputy", "xzor-live-auto-picky xhookSpecificOutputy"},
      {"escaped brackets still qualify", R"({"hookSpecificOutput":"\u003czor-live-auto-pick\u003e"})",
       R"({"hookSpecificOutput":"\u003czor-live-auto-pick\u003e"})"},
      {"key alone, then both", "{\"hookSpecificOutput\":{}}\nhookSpecificOutput zor-live-auto-pick 2\n",
       "hookSpecificOutput zor-live-auto-pick 2"},
      {"the first of two qualifying lines", "hookSpecificOutput zor-live-auto-pick 1\n" + ENVELOPE + "\n",
       "hookSpecificOutput zor-live-auto-pick 1"},
      {"empty stdout", "", std::nullopt},
      {"only line feeds", "\n\r\n\n", std::nullopt},
      {"texts split over two lines", "hookSpecificOutput\nzor-live-auto-pick\n", std::nullopt},
      {"a bare CR does not end a line", "hookSpecificOutput\rzor-live-auto-pick",
       "hookSpecificOutput\rzor-live-auto-pick"},
      {"key in other letter case", "hookspecificoutput zor-live-auto-pick\n", std::nullopt},
      {"block name without the key", "<zor-live-auto-pick>\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This text would qualify by itself, so a search that also read stderr would return a line
    // where the nullopt cases expect a throw.
    const std::string stderr_text = ENVELOPE;  // never searched
    if (c.envelope) {
      const std::string_view line = ssap::find_envelope(c.stdout_text, stderr_text);
      EXPECT_EQ(line, *c.envelope);
      // A view into stdout, not a copy.
      EXPECT_TRUE(line.data() >= c.stdout_text.data() &&
                  line.data() + line.size() <= c.stdout_text.data() + c.stdout_text.size());
    } else {
      EXPECT_THROW(static_cast<void>(ssap::find_envelope(c.stdout_text, stderr_text)), ssap::AbnormalEnd);
    }
  }
}

TEST(FindEnvelope, FailureShowsBothTextsWhole) {
  struct FailureCase {
    std::string stdout_text;
    std::string stderr_text;
    std::string message;
  };
  const std::string expectation =
      "expected stdout to contain a hookSpecificOutput line with <zor-live-auto-pick>; got stdout:\n";
  // The message is expectation, stdout, "\nstderr:\n", then stderr. The added line feed comes even
  // after stdout that ends in one, hence three in a row in the first case; with both texts empty
  // only the fixed parts remain.
  const FailureCase cases[] = {
      {"  no envelope here \r\n\n", "warning: zor-live-auto-pick hookSpecificOutput\n",
       expectation + "  no envelope here \r\n\n\nstderr:\nwarning: zor-live-auto-pick hookSpecificOutput\n"},
      {"", "", expectation + "\nstderr:\n"},
  };
  for (const auto& c : cases) {
    try {
      static_cast<void>(ssap::find_envelope(c.stdout_text, c.stderr_text));
      ADD_FAILURE() << "the search did not fail for " << testing::PrintToString(c.stdout_text);
    } catch (const ssap::AbnormalEnd& end) {
      EXPECT_EQ(end.message(), c.message);
    }
  }
}

}  // namespace
