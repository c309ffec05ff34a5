// Feeds arbitrary argument lists and environment values to the command-line
// parser. Whatever comes in, parsing must end in exactly one of its outcomes
// (or a fatal stop with one of the known messages) and keep their shapes.
//
// Input: the first byte selects which of the parser's variables are set; the
// rest, split at NUL bytes, gives one value to each selected variable in
// turn, then the arguments, program name first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "runner/abnormal_end.h"
#include "runner/command_line/command_line.h"
#include "runner/environment_variables.h"

namespace {

constexpr std::string_view VARIABLES[] = {
    ssap::ALLOW_UNSTABLE_VARIABLE, ssap::NOCAPTURE_VARIABLE,      ssap::SHUFFLE_VARIABLE,
    ssap::SHUFFLE_SEED_VARIABLE,   ssap::TIME_UNIT_VARIABLE,      ssap::TIME_INTEGRATION_VARIABLE,
    ssap::TIME_DOCTEST_VARIABLE,
};

void require(bool condition) {
  if (!condition) std::abort();
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

void check(const ssap::CommandLine& outcome, const std::vector<std::string>& args) {
  if (const auto* help = std::get_if<ssap::HelpRequested>(&outcome)) {
    const std::string screen = help->screen.whole();
    require(starts_with(screen, "Usage: "));
    require(!screen.empty() && screen.back() == '\n');
  } else if (const auto* error = std::get_if<ssap::CommandLineError>(&outcome)) {
    require(!error->message.empty());
  } else {
    const auto& parsed = std::get<ssap::ParsedCommandLine>(outcome);
    require(parsed.warning.has_value() == parsed.options.log_file.has_value());
    // Every filter and every skip pattern uses up at least one argument.
    const std::size_t scanned = args.empty() ? 0 : args.size() - 1;
    require(parsed.options.filters.size() + parsed.options.skip_patterns.size() <= scanned);
    require(!parsed.options.worker_count || *parsed.options.worker_count > 0);
    if (const auto& time = parsed.options.time_options) {
      for (const auto& threshold : {time->unit_threshold, time->integration_threshold, time->doc_threshold}) {
        require(threshold.warn.count() >= 0 && threshold.warn <= threshold.critical);
      }
    }
  }
}

bool known_fatal_stop(std::string_view message) {
  return starts_with(message, "Duration variable ") || starts_with(message, "Duration value in variable ") ||
         message == "Test execution warn time should be less or equal to the critical time" ||
         starts_with(message, std::string(ssap::SHUFFLE_SEED_VARIABLE) + " is `");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (std::size_t end; (end = input.find('\0', start)) != std::string_view::npos; start = end + 1) {
    pieces.emplace_back(input.substr(start, end - start));
  }
  if (start < input.size()) pieces.emplace_back(input.substr(start));

  std::size_t next = 0;
  for (std::size_t i = 0; i < std::size(VARIABLES); ++i) {
    if ((data[0] >> i & 1) != 0 && next < pieces.size()) {
      platform::env_set(VARIABLES[i], pieces[next++]);
    } else {
      platform::env_remove(VARIABLES[i]);
    }
  }
  const std::vector<std::string> args(pieces.begin() + static_cast<std::ptrdiff_t>(next), pieces.end());
  try {
    check(ssap::parse_command_line(args), args);
  } catch (const ssap::AbnormalEnd& stop) {
    require(known_fatal_stop(stop.message()));
  }
  return 0;
}
