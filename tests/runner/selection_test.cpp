#include <gtest/gtest.h>

#include "runner/selection.h"
#include "tests/runner/test_registry.h"

namespace ssap::testing {
namespace {

std::optional<std::string> passing_entry() { return std::nullopt; }

struct SelectionCase {
  const char* what;
  RunOptions options;
  std::vector<std::string> names;  // selected, "!" marking an entry whose ignore is set
};

RunOptions with(auto change) {
  RunOptions options;
  change(options);
  return options;
}

TEST(Selection, FiltersSkipsExpectedFailuresAndIgnoredModes) {
  ScenarioDescriptor ignored_one = scenario("rejects_ignored", passing_entry);
  ignored_one.ignore = true;
  TestRegistry registry({scenario("coexists_on_clear", passing_entry), scenario("emits_on_startup", passing_entry),
                         scenario("rejects_wrapper", passing_entry, ExpectedFailure::any()), ignored_one,
                         scenario("Rejects_upper", passing_entry)});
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
      names.push_back((d.ignore ? "!" : "") + std::string(d.name));
    }
    EXPECT_EQ(names, c.names) << c.what;
  }
  // The registry itself is never changed.
  EXPECT_TRUE(registry.registry()[3]->ignore);
}

}  // namespace
}  // namespace ssap::testing
