/*
 * Checks how a run picks its scenarios and in which order it starts them, without running one.
 * select_scenarios narrows the registry according to the options, run_seed turns the options and a
 * clock reading into an optional seed, and shuffled_order turns the selected names and a seed into
 * a list of indices. SipHasher13 is tested by itself too, so that a wrong hash can be told from a
 * wrong ordering. Most checks are tables whose rows carry their own expected result.
 */
#include <gtest/gtest.h>

#include "runner/abnormal_end.h"
#include "runner/selection.h"
#include "runner/siphash.h"
#include "tests/runner/test_registry.h"

namespace ssap::testing {
namespace {

std::optional<std::string> passing_entry() { return std::nullopt; }

// The names are compared as a list, so a row fixes the order of the selection as well as its
// members.
struct SelectionCase {
  const char* what;
  RunOptions options;
  std::vector<std::string> names;  // selected, "!" marking an entry whose ignore is set
};

// Applies the change to default options, so a table row states only what it sets differently.
RunOptions with(auto change) {
  RunOptions options;
  change(options);
  return options;
}

TEST(Selection, FiltersSkipsExpectedFailuresAndIgnoredModes) {
  ScenarioDescriptor ignored_one = scenario("rejects_ignored", passing_entry);
  ignored_one.ignore = true;
  // The names are chosen to tell the rules apart: "Rejects_upper" differs from the pattern
  // "rejects" only in case, and "rejects_wrapper" is the one expected failure.
  TestRegistry registry({scenario("coexists_on_clear", passing_entry), scenario("emits_on_startup", passing_entry),
                         scenario("rejects_wrapper", passing_entry, ExpectedFailure::any()), ignored_one,
                         scenario("Rejects_upper", passing_entry)});
  // The skip "rejects" drops "rejects_wrapper" and "rejects_ignored" when matched as a substring,
  // but with exact_match it equals no whole name and all five stay. An empty filter matches
  // everything because every name contains the empty string.
  const SelectionCase cases[] = {
      {"no filter", RunOptions{}, {"coexists_on_clear", "emits_on_startup", "rejects_wrapper", "!rejects_ignored",
                                    "Rejects_upper"}},
      {"substring, case-sensitive", with([](RunOptions& o) { o.filters = {"rejects"}; }),
       {"rejects_wrapper", "!rejects_ignored"}},
      {"any filter, stored order kept", with([](RunOptions& o) { o.filters = {"emits", "coexists"}; }),
       {"coexists_on_clear", "emits_on_startup"}},
      {"exact needs the whole name",
       with([](RunOptions& o) { o.filters = {"rejects", "emits_on_startup"}; o.exact_match = true; }),
       {"emits_on_startup"}},
      {"empty filter matches all", with([](RunOptions& o) { o.filters = {""}; }),
       {"coexists_on_clear", "emits_on_startup", "rejects_wrapper", "!rejects_ignored", "Rejects_upper"}},
      {"skip", with([](RunOptions& o) { o.skip_patterns = {"rejects", "coexists"}; }),
       {"emits_on_startup", "Rejects_upper"}},
      {"exact skip", with([](RunOptions& o) { o.skip_patterns = {"rejects"}; o.exact_match = true; }),
       {"coexists_on_clear", "emits_on_startup", "rejects_wrapper", "!rejects_ignored", "Rejects_upper"}},
      {"filter then skip", with([](RunOptions& o) { o.filters = {"rejects"}; o.skip_patterns = {"wrapper"}; }),
       {"!rejects_ignored"}},
      {"expected failures excluded", with([](RunOptions& o) { o.exclude_expected_failures = true; }),
       {"coexists_on_clear", "emits_on_startup", "!rejects_ignored", "Rejects_upper"}},
      {"include ignored", with([](RunOptions& o) { o.ignored_mode = IgnoredMode::Include; }),
       {"coexists_on_clear", "emits_on_startup", "rejects_wrapper", "rejects_ignored", "Rejects_upper"}},
      {"only ignored", with([](RunOptions& o) { o.ignored_mode = IgnoredMode::Only; }), {"rejects_ignored"}},
  };
  for (const SelectionCase& c : cases) {
    std::vector<std::string> names;
    for (const ScenarioDescriptor& d : select_scenarios(c.options, registry.registry())) {
      // The mark shows the ignore flag after selection. Under Include and Only, "rejects_ignored"
      // comes back without it, which means that those modes clear the flag on what they return.
      names.push_back((d.ignore ? "!" : "") + std::string(d.name));
    }
    EXPECT_EQ(names, c.names) << c.what;
  }
  // The registry itself is never changed.
  EXPECT_TRUE(registry.registry()[3]->ignore);
}

// Every expected value below was computed once with siphash13_vectors.py in
// this directory: an independent SipHash implementation written from the
// reference description and checked against the published SipHash-2-4
// vectors before being used with one compression and three finalisation
// rounds.

TEST(Shuffle, SipHash13WithZeroKeysMatchesTheIndependentImplementation) {
  // SipHash takes its input in blocks of 8 bytes, so 7 and 8 letters lie on either side of a
  // block's end, and the last text of 23 bytes makes two full blocks with 7 bytes left over.
  const std::pair<std::string_view, std::uint64_t> cases[] = {
      {"", 0xd1fba762150c532cULL},
      {"a", 0x407448d2b89b1813ULL},
      {"abcdefg", 0x6db12aae9070f506ULL},
      {"abcdefgh", 0x3f7b849c0b8e35eaULL},
      {"scenario runner shuffle", 0x0d457c60965f862bULL},
  };
  for (const auto& [text, expected] : cases) {
    SipHasher13 whole;
    whole.write(text);
    EXPECT_EQ(whole.finish(), expected) << text;
    // Fed in pieces, the hash is that of the concatenation.
    SipHasher13 pieces;
    // One byte per call makes the hasher carry a partial block from write to write. Each view
    // points at this pass's own c, so write has to take the byte in before it returns.
    for (const char c : text) pieces.write(std::string_view(&c, 1));
    EXPECT_EQ(pieces.finish(), expected) << text;
  }
}

TEST(Shuffle, OrderForASeedMatchesTheIndependentImplementation) {
  const std::vector<std::string_view> four = {"coexists_with_orrelum_reorientation_on_clear",
                                              "emits_auto_pick_on_clean_startup", "rejects_mendrel_wrapper_agent_type",
                                              "rejects_silently_when_handoff_child"};
  std::vector<std::string_view> ten;
  // The views in ten point into these strings, so this vector must stay alive and unchanged for as
  // long as the cases are used.
  const std::vector<std::string> ten_names = {"case_0", "case_1", "case_2", "case_3", "case_4",
                                              "case_5", "case_6", "case_7", "case_8", "case_9"};
  for (const std::string& name : ten_names) ten.push_back(name);
  const std::vector<std::string_view> last_three(four.begin() + 1, four.end());

  struct Case {
    // Held by reference, so rows can share a list without copying it.
    const std::vector<std::string_view>& names;
    std::uint64_t seed;
    std::vector<std::size_t> order;
  };
  const std::vector<std::string_view> one = {"only"};
  const std::vector<std::string_view> none;
  // Each order lists indices into names, first to start first: {3, 1, 2, 0} starts the fourth
  // name. Without the first name, seed 42 gives {2, 1, 0}, which is 3, 2, 1 in the numbering of
  // four. So the order is not simply the longer one with a name left out.
  const Case cases[] = {
      {four, 0, {2, 3, 0, 1}},
      {four, 1, {0, 1, 2, 3}},
      {four, 42, {3, 1, 2, 0}},
      {four, 18446744073709551615ULL, {2, 1, 0, 3}},
      {last_three, 42, {2, 1, 0}},  // another selection, another order
      {ten, 7, {4, 9, 6, 0, 5, 7, 3, 1, 2, 8}},
      {ten, 123456789, {3, 4, 7, 5, 8, 1, 2, 9, 6, 0}},
      {one, 5, {0}},
      {none, 5, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shuffled_order(c.names, c.seed), c.order) << c.names.size() << " names, seed " << c.seed;
  }
}

TEST(Shuffle, TheSeedComesFromTheOptionsOrTheClock) {
  using std::chrono::system_clock;
  // The clock's tick differs between platforms, hence the cast. The count ends in two zeros, so a
  // clock with ticks of 100 ns still holds it exactly.
  const auto at = system_clock::time_point(std::chrono::duration_cast<system_clock::duration>(
      std::chrono::nanoseconds(1'700'000'000'123'456'700LL)));
  RunOptions options;
  // Without shuffle there is no seed, whatever the clock says.
  EXPECT_EQ(run_seed(options, at), std::nullopt);
  options.shuffle = true;
  // With no seed given, it is the clock's nanoseconds since 1970.
  EXPECT_EQ(run_seed(options, at), 1'700'000'000'123'456'700u);
  options.shuffle_seed = 9;
  // A given seed wins over the clock, although shuffle is still set.
  EXPECT_EQ(run_seed(options, at), 9u);
}

TEST(Shuffle, AClockBefore1970IsAFatalStop) {
  RunOptions options;
  options.shuffle = true;
  const auto before = std::chrono::system_clock::time_point(-std::chrono::seconds(1));
  try {
    run_seed(options, before);
    // Reached only when run_seed returns; without it, a missing exception would let the test pass.
    ADD_FAILURE() << "no fatal stop";
  } catch (const AbnormalEnd& end) {
    EXPECT_EQ(end.message(), "Failed to get system time");
  }
}

}  // namespace
}  // namespace ssap::testing
