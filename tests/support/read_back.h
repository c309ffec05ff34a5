// Reading back what the code under test wrote, with the standard library
// or a plain read loop rather than the reading code of the product.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/subprocess.h"

namespace ssap::testing {

// Every byte of the file at `path` (UTF-8); nothing when it cannot be opened.
std::optional<std::string> file_bytes(const std::string& path);

// Every byte up to the end of input on `pipe`.
std::string pipe_bytes(platform::PipeEnd& pipe);

// The bytes on `pipe` up to its first line feed, which is read but left
// out, or up to the end of input.
std::string line_from(platform::PipeEnd& pipe);

// The names in the directory at `dir`, sorted; none when it cannot be read.
std::vector<std::string> entries_of(const std::string& dir);

// How a child ended and all it wrote.
struct ChildRun {
  std::uint32_t status = 0;
  std::string out;
  std::string err;
};

enum class ChildStdout { Read, ClosedBeforeInput };

// Starts `command` on pipes and reads its stderr whole on a thread of its
// own, so that neither pipe fills while this one reads stdout; the child's
// input is closed (stdout first when it is ClosedBeforeInput, which then
// reads nothing), `meanwhile` runs if given, stdout is read to its end and
// the child waited for. A child still running after two minutes is ended,
// and `err` then ends with a line that says so.
ChildRun run_child(platform::ChildCommand command, ChildStdout stdout_mode = ChildStdout::Read,
                   const std::function<void()>& meanwhile = {});

// Whether `err` is the standard error that a test expects: `expected`
// itself, or its start when it ends in ": ", where the system's error text
// follows.
bool stderr_as_expected(std::string_view err, std::string_view expected);

}  // namespace ssap::testing
