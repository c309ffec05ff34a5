// What the hook double saw, as its "report" action writes it and the tests
// read it back: one line per item, "KIND VALUE\n", each value escaped as in
// script.h, in this order:
//
//   arg VALUE              each argument, the program's own first
//   cwd PATH               the working directory
//   pid DECIMAL            the process id
//   env NAME=VALUE         each variable
//   stdin BYTES            what read-stdin read, when it ran
//   file REL =BYTES        each keep-file, or "file REL missing"
//   inherited TEXT         each handle inherited beyond the standard streams
//   ignored-signal NAME    each inherited signal that the double ignores
//   blocked-signal NAME    each inherited signal that the double blocks
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hook_double {

struct Report {
  std::vector<std::string> arguments;
  std::string cwd;
  std::uint32_t pid = 0;
  std::vector<std::pair<std::string, std::string>> environment;
  std::optional<std::string> stdin_bytes;
  std::vector<std::pair<std::string, std::optional<std::string>>> files;
  std::vector<std::string> inherited;
  std::vector<std::string> ignored_signals;
  std::vector<std::string> blocked_signals;

  bool operator==(const Report&) const = default;
};

std::string format_report(const Report& report);

// Reads what format_report wrote. Throws std::invalid_argument for anything
// else: a kind it does not know, a line it cannot read, a cwd or pid that is
// missing or given twice, a last line cut short.
Report parse_report(std::string_view text);

}  // namespace hook_double
