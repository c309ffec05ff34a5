/*
 * Checks that HomeVarGuard sets ZOR_HOME, puts the earlier state back on release and ends in
 * AbnormalEnd when a change is refused; the last test covers the quoting of text seen in those
 * messages. The first tests change the process's real environment through set. Those that need a
 * refusal on release go through set_in with FakeEnvironment, whose static state they reset before
 * making a guard.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "fixtures/home_var_guard.h"
#include "fixtures/quoted_text.h"
#include "platform/os_error.h"
#include "platform/system.h"
#include "runner/abnormal_end.h"
#include "tests/support/scoped_env.h"

namespace {

using ssap::HomeVarGuard;
using ssap::testing::kNotText;
using ssap::testing::ScopedEnv;

constexpr const char* kHome = "ZOR_HOME";

struct PriorState {
  const char* label;
  std::optional<std::string> value;  // nothing: unset
};

TEST(HomeVarGuard, PointsZorHomeAtThePathAndRestoresThePriorStateExactly) {
  const ScopedEnv scope(kHome);
  const PriorState states[] = {
      {"unset", std::nullopt},
      {"set", "C:\\previous home"},
      {"empty", ""},
      {"not valid text", std::string(kNotText)},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.label);
    if (state.value) {
      scope.set(*state.value);
    } else {
      scope.remove();
    }
    {
      const HomeVarGuard guard = HomeVarGuard::set("/sandbox/.tmpAbC123");
      EXPECT_EQ(platform::env_get(kHome), "/sandbox/.tmpAbC123");
    }
    // The guard's block has ended, so its release has run. Comparing optionals keeps unset and
    // empty apart, and the raw getter is used because one of the prior values is not valid text.
    EXPECT_EQ(platform::env_get_raw(kHome), state.value);
  }
}

TEST(HomeVarGuard, MovedFromGuardRestoresNothing) {
  const ScopedEnv scope(kHome);
  scope.set("before");
  std::optional<HomeVarGuard> outer;
  {
    HomeVarGuard guard = HomeVarGuard::set("/inside");
    outer.emplace(std::move(guard));
  }
  // The moved-from guard is gone by now; had it restored anything, this would already read
  // `before`.
  EXPECT_EQ(platform::env_get(kHome), "/inside");
  outer.reset();
  EXPECT_EQ(platform::env_get(kHome), "before");
}

TEST(HomeVarGuard, RefusedSettingEndsTheScenarioAndLeavesTheVariableAlone) {
  const ScopedEnv scope(kHome);
  scope.set("kept");
  // The system cannot hold a NUL inside a value.
  const std::string path("C:\\sand\0box", 11);
  try {
    HomeVarGuard guard = HomeVarGuard::set(path);
    FAIL() << "the guard was set";
  } catch (const ssap::AbnormalEnd& end) {
    const std::string expected = "failed to set environment variable `\"ZOR_HOME\"` to `\"C:\\\\sand\\0box\"`: ";
    // A reason from the system follows the colon and its wording can vary, so only the text before
    // it is compared; the next check wants some reason to be there.
    EXPECT_EQ(end.message().substr(0, expected.size()), expected) << end.message();
    EXPECT_GT(end.message().size(), expected.size());
  }
  EXPECT_EQ(platform::env_get(kHome), "kept");
}

// An environment in memory that refuses on demand.
struct FakeEnvironment {
  // Static, because the lambdas in environment() capture nothing and reach the state by name; it
  // carries over from test to test until reset.
  static inline std::optional<std::string> value;
  static inline bool refuse_set = false;
  static inline bool refuse_remove = false;
  static inline bool refuse_set_after_first = false;
  static inline int sets = 0;

  static void reset(std::optional<std::string> start) {
    value = std::move(start);
    refuse_set = refuse_remove = refuse_set_after_first = false;
    sets = 0;
  }
  static HomeVarGuard::Environment environment() {
    return {[](std::string_view) { return value; },
            [](std::string_view, std::string_view v) {
              // Counted before the refusal check, so under refuse_set_after_first the guard's own
              // set is number 1 and goes through, while the restoring one is number 2 and throws.
              ++sets;
              if (refuse_set || (refuse_set_after_first && sets > 1)) throw std::runtime_error("access is denied");
              value = std::string(v);
            },
            [](std::string_view) {
              if (refuse_remove) throw std::runtime_error("access is denied");
              value.reset();
            }};
  }
};

// The prior state is unset, so release means removal. The guard dies at the end of the try block
// and its exception is caught right there; getting past the handler means that nothing was thrown.
TEST(HomeVarGuard, RefusedRemovalOnReleaseEndsTheScenarioWithItsMessage) {
  FakeEnvironment::reset(std::nullopt);
  try {
    HomeVarGuard guard = HomeVarGuard::set_in(FakeEnvironment::environment(), "/sandbox");
    FakeEnvironment::refuse_remove = true;
  } catch (const ssap::AbnormalEnd& end) {
    EXPECT_EQ(end.message(), "failed to remove environment variable `\"ZOR_HOME\"`: access is denied");
    return;
  }
  FAIL() << "the release went through";
}

TEST(HomeVarGuard, RefusedSettingBackOnReleaseEndsTheScenarioWithTheValue) {
  FakeEnvironment::reset("C:\\Users\\me\\zor \"home\"");
  try {
    HomeVarGuard guard = HomeVarGuard::set_in(FakeEnvironment::environment(), "/sandbox");
    // Raised only once the guard exists, or making it would fail instead of its release.
    FakeEnvironment::refuse_set = true;
  } catch (const ssap::AbnormalEnd& end) {
    EXPECT_EQ(end.message(),
              "failed to set environment variable `\"ZOR_HOME\"` to `\"C:\\\\Users\\\\me\\\\zor \\\"home\\\"\"`: "
              "access is denied");
    return;
  }
  FAIL() << "the release went through";
}

constexpr int kTerminated = 42;

TEST(HomeVarGuardDeathTest, RefusedReleaseWhileAnotherFailureUnwindsEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto fail_while_releasing = [] {
    FakeEnvironment::reset("/old");
    FakeEnvironment::refuse_set_after_first = true;
    try {
      HomeVarGuard guard = HomeVarGuard::set_in(FakeEnvironment::environment(), "/sandbox");
      // This throw unwinds through the guard, whose release is then refused. Should the process
      // survive that, the empty handler lets the statement return and EXPECT_EXIT fails.
      ssap::fail("the first check failed");
    } catch (const ssap::AbnormalEnd&) {
    }
  };
  // A second exception during unwinding would end in std::terminate, which
  // prints much the same; here that path exits with a code of its own.
  const auto not_through_terminate = [](int status) { return !testing::ExitedWithCode(kTerminated)(status); };
  // The terminate handler is installed inside the statement, so it takes effect only in the child
  // process.
  EXPECT_EXIT(
      {
        std::set_terminate([] { std::_Exit(kTerminated); });
        fail_while_releasing();
      },
      not_through_terminate, "failed to set environment variable `\"ZOR_HOME\"` to `\"/old\"`");
}

struct QuotedCase {
  std::string text;
  std::string shown;
};

TEST(QuotedText, EscapesBackslashesQuotesAndControlCharacters) {
  const QuotedCase cases[] = {
      {"ZOR_HOME", "\"ZOR_HOME\""},
      {"", "\"\""},
      {"C:\\Users\\me", "\"C:\\\\Users\\\\me\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("nul\0", 4), "\"nul\\0\""},
      {"esc\x1b del\x7f", "\"esc\\u{1b} del\\u{7f}\""},
      {"c1 \xC2\x85 nbsp \xC2\xA0", "\"c1 \\u{85} nbsp \xC2\xA0\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80 'single'", "\"caf\xC3\xA9 \xF0\x9F\x98\x80 'single'\""},
      {"bad \xFF\xFE end", "\"bad \xEF\xBF\xBD\xEF\xBF\xBD end\""},
      {"cut \xE2\x82", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) EXPECT_EQ(ssap::quoted(c.text), c.shown) << testing::PrintToString(c.text);
}

}  // namespace
