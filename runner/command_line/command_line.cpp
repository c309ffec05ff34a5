/*
 * Turns the argument list into a help request, an error or the run options, in two stages. The
 * scan comes first and its error wins over a help request; help in turn is answered before any
 * check, so no environment variable is read for it. Checks then walks the scanned occurrences and
 * fills options_, drawing some settings from the environment. A bad argument comes back as a
 * CommandLineError, while a malformed threshold or seed variable leaves through fail.
 * unstable_gate has to run before the other checks, because they read the unstable_ flag it sets.
 */
#include "runner/command_line/command_line.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <ratio>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "platform/environment.h"
#include "runner/abnormal_end.h"
#include "runner/command_line/argument_scan.h"
#include "runner/command_line/help_screen.h"
#include "runner/decimal_number.h"
#include "runner/environment_variables.h"

namespace ssap {

namespace {

using enum OptionId;

// `what` is "flag", "option" or "format".
CommandLineError unstable_refusal(std::string_view name, std::string_view what) {
  std::string message = "The \"";
  message += name;
  message += "\" ";
  message += what;
  message += " is accepted only on the development channel of the toolchain, with -Z unstable-options";
  return {std::move(message)};
}

// Set to valid text other than exactly "0".
bool variable_switched_on(std::string_view name) {
  const std::optional<std::string> value = platform::env_get(name);
  // An empty value counts as on, and so does "00"; only an unset variable or exactly "0" is off.
  return value && *value != "0";
}

// No return follows the call to fail, which must therefore leave by throwing; if it ever returned,
// the function would run off its end without a value.
std::uint64_t milliseconds_part(std::string_view variable, std::string_view part) {
  const auto parsed = parse_decimal(part, std::numeric_limits<std::uint64_t>::max());
  if (const auto* value = std::get_if<std::uint64_t>(&parsed)) return *value;
  fail("Duration value in variable " + std::string(variable) + " is expected to be a number, but got " +
       std::string(part));
}

// A millisecond count beyond what the clock holds (about 292 years)
// saturates: such a threshold is a time that no run reaches, and warn <=
// critical still holds.
std::chrono::nanoseconds to_duration(std::uint64_t count) {
  using std::chrono::nanoseconds;
  constexpr auto NANOSECONDS_PER_MILLISECOND = static_cast<std::uint64_t>(std::nano::den / std::milli::den);
  // One millisecond is 1,000,000 ns, so with a 64-bit count the limit is 9,223,372,036,854 ms.
  // Comparing with it before multiplying keeps the product within the range of the signed count.
  constexpr auto LARGEST = static_cast<std::uint64_t>(nanoseconds::max().count()) / NANOSECONDS_PER_MILLISECOND;
  if (count > LARGEST) return nanoseconds::max();
  return nanoseconds(static_cast<nanoseconds::rep>(count * NANOSECONDS_PER_MILLISECOND));
}

// The "WARN_TIME,CRITICAL_TIME" pair, in whole milliseconds, that `variable`
// holds, or nothing when it is not set (or not valid text). A malformed value
// is a fatal stop: AbnormalEnd with its message.
std::optional<TimeThreshold> threshold_from_variable(std::string_view variable) {
  const std::optional<std::string> value = platform::env_get(variable);
  if (!value) return std::nullopt;
  // Splits at the first comma: "100,200" gives warn 100 and critical 200, while "1,2,3" leaves
  // "2,3" to be parsed as the second number. A comma at the very end is no range error, as substr
  // then yields an empty part.
  const std::size_t comma = value->find(',');
  if (comma == std::string::npos) {
    fail("Duration variable " + std::string(variable) +
         " expected to have 2 numbers separated by comma, but got " + *value);
  }
  const std::string_view text(*value);
  const std::uint64_t warn = milliseconds_part(variable, text.substr(0, comma));
  const std::uint64_t critical = milliseconds_part(variable, text.substr(comma + 1));
  // Equal times pass. The raw counts are compared, before to_duration can make two different large
  // ones equal.
  if (warn > critical) fail("Test execution warn time should be less or equal to the critical time");
  return TimeThreshold{to_duration(warn), to_duration(critical)};
}

// Serves for one run: run() moves options_ out at the end. The scanned arguments are held by
// reference and must outlive the object.
class Checks {
 public:
  explicit Checks(const ScannedArguments& scanned) : scanned_(scanned) {}

  // Applies the checks in their fixed order; the first failing one answers.
  CommandLine run() {
    if (auto failure = unstable_gate()) return *failure;
    // The order of this list decides which flag is named when several are given without the
    // unstable switch.
    for (const OptionId id : {ForceRunInProcess, ExcludeShouldPanic, FailFast, ReportTime, EnsureTime}) {
      if (scanned_.given(id) && !unstable_) return unstable_refusal(option_spec(id).long_name, "flag");
    }
    options_.force_in_process = scanned_.given(ForceRunInProcess);
    options_.exclude_expected_failures = scanned_.given(ExcludeShouldPanic);
    options_.fail_fast = scanned_.given(FailFast);
    // Must follow the refusals above, which have already turned away the two time flags when they
    // are not allowed. A malformed threshold variable stops the program here, ahead of errors in
    // the arguments checked below.
    read_time_options();
    if (auto failure = shuffle()) return *failure;
    if (auto failure = shuffle_seed()) return *failure;

    // Provisional: IncludeIgnored replaces it further down, once the conflict between the two
    // flags has been ruled out.
    options_.ignored_mode = scanned_.given(Ignored) ? IgnoredMode::Only : IgnoredMode::Default;
    const bool quiet = scanned_.given(Quiet);
    options_.exact_match = scanned_.given(Exact);
    options_.list_only = scanned_.given(List);
    options_.skip_patterns = scanned_.values(Skip);
    options_.run_benchmarks = scanned_.given(Bench);
    // Bench alone turns the tests off, Bench with Test runs both, and with neither only the tests
    // run.
    options_.run_tests = !options_.run_benchmarks || scanned_.given(Test);
    if (const std::string* path = scanned_.value(Logfile)) options_.log_file = *path;
    if (scanned_.given(IncludeIgnored)) {
      if (scanned_.given(Ignored)) {
        return CommandLineError{"the options --include-ignored and --ignored are mutually exclusive"};
      }
      options_.ignored_mode = IgnoredMode::Include;
    }
    options_.filters = scanned_.free_arguments;
    options_.no_capture =
        scanned_.given(NoCapture) || scanned_.given(NoCaptureAlias) || variable_switched_on(NOCAPTURE_VARIABLE);
    if (auto failure = worker_count()) return *failure;
    if (auto failure = color()) return *failure;
    if (auto failure = format(quiet)) return *failure;
    options_.show_output = scanned_.given(ShowOutput);

    // options_ is moved from here on, so the log file is looked up in parsed.
    ParsedCommandLine parsed{std::move(options_), std::nullopt};
    if (parsed.options.log_file) parsed.warning = "warning: `--logfile` is deprecated";
    return parsed;
  }

 private:
  std::optional<CommandLineError> unstable_gate() {
    const std::string* value = scanned_.value(Unstable);
    if (value == nullptr) return std::nullopt;
    // The variable only has to be set; its value is not looked at, so "0" allows the option as
    // well. It is tested before the option's value, so without it a misspelt value gets the
    // channel message.
    if (!platform::env_get(ALLOW_UNSTABLE_VARIABLE)) {
      return CommandLineError{"the option `Z` is accepted only on the development channel of the toolchain"};
    }
    if (*value != "unstable-options") return CommandLineError{"Unrecognized option to `Z`"};
    unstable_ = true;
    return std::nullopt;
  }

  // Either flag fills time_options, but only EnsureTime makes excess a failure. With neither flag
  // the variables are not read, so a malformed one does no harm then.
  void read_time_options() {
    if (!scanned_.given(ReportTime) && !scanned_.given(EnsureTime)) return;
    TimeOptions time;
    time.fail_on_excess = scanned_.given(EnsureTime);
    // Each threshold falls back separately to the default in TimeOptions, so setting one variable
    // leaves the other two thresholds as they were.
    time.unit_threshold = threshold_from_variable(TIME_UNIT_VARIABLE).value_or(time.unit_threshold);
    time.integration_threshold =
        threshold_from_variable(TIME_INTEGRATION_VARIABLE).value_or(time.integration_threshold);
    time.doc_threshold = threshold_from_variable(TIME_DOCTEST_VARIABLE).value_or(time.doc_threshold);
    options_.time_options = time;
  }

  // The flag without the unstable switch is an error, but the variable without it is silently
  // ignored.
  std::optional<CommandLineError> shuffle() {
    if (scanned_.given(Shuffle)) {
      if (!unstable_) return unstable_refusal("shuffle", "flag");
      options_.shuffle = true;
    } else {
      options_.shuffle = unstable_ && variable_switched_on(SHUFFLE_VARIABLE);
    }
    return std::nullopt;
  }

  // The option wins over the variable, which is then not even read. A malformed option value is
  // returned as an error, whereas a malformed variable is a fatal stop. A seed does not switch
  // shuffling on here.
  std::optional<CommandLineError> shuffle_seed() {
    constexpr std::uint64_t LARGEST = std::numeric_limits<std::uint64_t>::max();
    if (const std::string* text = scanned_.value(ShuffleSeed)) {
      if (!unstable_) return unstable_refusal("shuffle-seed", "option");
      const auto parsed = parse_decimal(*text, LARGEST);
      if (const auto* reason = std::get_if<NumberError>(&parsed)) {
        return CommandLineError{"argument for --shuffle-seed must be a number (error: " +
                                std::string(number_reason(*reason)) + ")"};
      }
      options_.shuffle_seed = std::get<std::uint64_t>(parsed);
    } else if (unstable_) {
      const std::optional<std::string> value = platform::env_get(SHUFFLE_SEED_VARIABLE);
      if (!value) return std::nullopt;
      const auto parsed = parse_decimal(*value, LARGEST);
      if (std::holds_alternative<NumberError>(parsed)) {
        fail(std::string(SHUFFLE_SEED_VARIABLE) + " is `" + *value + "`, should be a number.");
      }
      options_.shuffle_seed = std::get<std::uint64_t>(parsed);
    }
    return std::nullopt;
  }

  std::optional<CommandLineError> worker_count() {
    const std::string* text = scanned_.value(TestThreads);
    if (text == nullptr) return std::nullopt;
    // The limit is the largest std::size_t, so the cast below loses nothing where that type is
    // narrower than 64 bits.
    const auto parsed = parse_decimal(*text, std::numeric_limits<std::size_t>::max());
    if (const auto* reason = std::get_if<NumberError>(&parsed)) {
      return CommandLineError{"argument for --test-threads must be a number > 0 (error: " +
                              std::string(number_reason(*reason)) + ")"};
    }
    const std::uint64_t count = std::get<std::uint64_t>(parsed);
    // Zero parses as a valid number and needs its own refusal.
    if (count == 0) return CommandLineError{"argument for --test-threads must not be 0"};
    options_.worker_count = static_cast<std::size_t>(count);
    return std::nullopt;
  }

  std::optional<CommandLineError> color() {
    const std::string* text = scanned_.value(Color);
    if (text == nullptr || *text == "auto") {
      options_.color = ColorChoice::Auto;
    } else if (*text == "always") {
      options_.color = ColorChoice::Always;
    } else if (*text == "never") {
      options_.color = ColorChoice::Never;
    } else {
      return CommandLineError{"argument for --color must be auto, always, or never (was " + *text + ")"};
    }
    return std::nullopt;
  }

  // An explicit format overrides quiet, which only chooses the default: quiet together with
  // "pretty" gives Pretty.
  std::optional<CommandLineError> format(bool quiet) {
    const std::string* text = scanned_.value(Format);
    if (text == nullptr) {
      options_.format = quiet ? ReportFormat::Terse : ReportFormat::Pretty;
    } else if (*text == "pretty") {
      options_.format = ReportFormat::Pretty;
    } else if (*text == "terse") {
      options_.format = ReportFormat::Terse;
    } else if (*text == "json" || *text == "junit") {
      if (!unstable_) return unstable_refusal(*text, "format");
      options_.format = *text == "json" ? ReportFormat::Json : ReportFormat::Junit;
    } else {
      return CommandLineError{"argument for --format must be pretty, terse, json or junit (was " + *text + ")"};
    }
    return std::nullopt;
  }

  const ScannedArguments& scanned_;
  RunOptions options_;
  bool unstable_ = false;
};

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& args) {
  // subspan(1) on an empty span is undefined behavior, so a list without even a program name is
  // treated as having no arguments.
  const std::span<const std::string> arguments =
      args.empty() ? std::span<const std::string>() : std::span<const std::string>(args).subspan(1);
  auto scanned = scan_arguments(arguments);
  if (auto* failure = std::get_if<CommandLineError>(&scanned)) return std::move(*failure);
  const auto& options = std::get<ScannedArguments>(scanned);
  if (options.given(Help)) return HelpRequested{help_screen(args)};
  return Checks(options).run();
}

}  // namespace ssap
