// How this executable declares a scenario: its body, and its name where its
// file writes it. A new scenario is a file of its own and its lines in
// registry.cpp; scenarios/answers_a_startup.cpp would read
//
//   #include <string>
//
//   #include "fixtures/hook_command.h"
//   #include "fixtures/payloads.h"
//   #include "fixtures/sandboxed_hook_run.h"
//   #include "runner/abnormal_end.h"
//   #include "scenarios/scenario_source.h"
//
//   namespace ssap {
//
//   void answers_a_startup() {
//     const SandboxedHookRun run([](const std::string& home) {
//       return hook_command(home).set_stdin(STARTUP_PAYLOAD);
//     });
//     if (!run.output().success()) fail("halvo plugin-session-start exited non-zero");
//   }
//
//   extern constinit const ScenarioSource ANSWERS_A_STARTUP{run_body<answers_a_startup>, "answers_a_startup"};
//
//   }  // namespace ssap
//
// and registry.cpp gains its declaration and its place in the list, in
// ascending byte order of the names:
//
//   extern const ScenarioSource ANSWERS_A_STARTUP;
//   ...
//       describe(ANSWERS_A_STARTUP),
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/path.h"
#include "runner/scenario.h"
#include "runner/source_location.h"

namespace ssap {

// A scenario's name, from the string literal that writes it, with the
// literal's own file, line and column: the compiler gives them to the
// literal as it becomes a ScenarioName. The path is relative to the project
// root, which the build maps away, and kept with the platform's separator.
class ScenarioName {
 public:
  consteval ScenarioName(const char* literal, SourceLocation here = SourceLocation::current())
      : text_(literal), line_(here.line), column_(here.column + 1) {  // past the opening quote
    for (; here.file[path_size_] != '\0'; ++path_size_) {
      if (path_size_ == path_.size()) throw "the source path is longer than a ScenarioName holds";
      path_[path_size_] = here.file[path_size_] == '/' ? platform::path_separator() : here.file[path_size_];
    }
  }

  std::string_view text() const noexcept { return text_; }
  std::string_view path() const noexcept { return {path_.data(), path_size_}; }
  std::uint32_t line() const noexcept { return line_; }
  std::uint32_t column() const noexcept { return column_; }

 private:
  std::string_view text_;
  std::uint32_t line_;
  std::uint32_t column_;
  std::array<char, 256> path_{};
  std::size_t path_size_ = 0;
};

// The entry that runs BODY, a scenario that passes by returning.
template <void (*BODY)()>
std::optional<std::string> run_body() {
  BODY();
  return check_termination(NoResult{});
}

struct ScenarioSource {
  ScenarioEntryFn entry;
  ScenarioName name;
};

// The registry's record of `source`, an integration scenario positioned at
// its name. It views the source's name and path, so `source` must outlive it.
inline ScenarioDescriptor describe(const ScenarioSource& source) {
  return described_scenario(source.name.text(), source.name.path(), source.name.line(), source.name.column(),
                            ScenarioKind::Integration, source.entry);
}

}  // namespace ssap
