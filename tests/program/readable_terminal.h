// A terminal description of the tests' own, installed in a scratch directory,
// whose colour sequences are plain to read in a report: a colour is "<N>"
// with its number (green "<2>"), the reset "</>".
#pragma once

#include <string>
#include <vector>

#include "platform/fs.h"
#include "platform/path.h"
#include "platform/subprocess.h"
#include "tests/runner/terminal/compiled_entry.h"
#include "tests/support/scratch_dir.h"

namespace ssap::testing {

// Installs the description under `scratch` and answers the variables that
// make a child find it: TERM naming it, TERMINFO where it lies.
inline std::vector<platform::EnvChange> readable_terminal(const ScratchDir& scratch) {
  EntrySource source;
  source.names = "ssap-readable|terminal for tests";
  source.strings = {{39, "</>"}, {359, "<%p1%d>"}, {360, "[%p1%d]"}};  // sgr0, setaf, setab
  const std::string terminfo = scratch.file("terminfo");
  const std::string directory = platform::join_path(terminfo, "73");  // 's' in hex
  platform::create_dirs(directory);
  platform::write_file(platform::join_path(directory, "ssap-readable"), compile_entry(source));
  return {{"TERM", "ssap-readable"}, {"TERMINFO", terminfo}, {"TERMINFO_DIRS", std::nullopt}};
}

// What the pretty report prints for the driver's scenario `passes`.
inline const std::string GREEN_OK = "test passes ... <2>ok</>";
inline const std::string PLAIN_OK = "test passes ... ok";

}  // namespace ssap::testing
