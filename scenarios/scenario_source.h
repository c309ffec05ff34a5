// One of this executable's scenarios as the registry holds it: all four are
// integration scenarios, positioned at their name where it is written.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/system.h"
#include "runner/scenario.h"
#include "runner/source_location.h"

namespace ssap {

// The descriptor of the scenario that BODY runs, defined from the name's
// string literal in this form,
//   extern constinit const IntegrationScenario<emits_auto_pick_on_clean_startup>
//       EMITS_AUTO_PICK_ON_CLEAN_STARTUP = "emits_auto_pick_on_clean_startup";
// so that it takes the literal's own file, line and column from the compiler
// (as an argument of a call, some compilers report the call's position
// instead), and constinit keeps it a constant. The path is relative to the
// project root, which the build maps away, and written with the platform's
// separator.
template <void (*BODY)()>
class IntegrationScenario : public ScenarioDescriptor {
 public:
  constexpr IntegrationScenario(const char* literal, SourceLocation here = SourceLocation::current())
      : ScenarioDescriptor(described_scenario(literal, {path_, path_size(here.file)}, here.line,
                                              here.column + 1,  // past the opening quote
                                              ScenarioKind::Integration, &run_body)) {
    for (std::size_t i = 0; i < source_path.size(); ++i) {
      path_[i] = here.file[i] == '/' ? platform::path_separator() : here.file[i];
    }
  }

  // The descriptor views this object's own copy of the path.
  IntegrationScenario(const IntegrationScenario&) = delete;
  IntegrationScenario& operator=(const IntegrationScenario&) = delete;

 private:
  static constexpr std::size_t PATH_CAPACITY = 256;

  static constexpr std::size_t path_size(const char* file) {
    std::size_t size = 0;
    for (; file[size] != '\0'; ++size) {
      if (size == PATH_CAPACITY) throw "the source path is longer than IntegrationScenario holds";
    }
    return size;
  }

  static std::optional<std::string> run_body() {
    BODY();
    return check_termination(NoResult{});
  }

  char path_[PATH_CAPACITY] = {};
};

}  // namespace ssap
