// Where the compiled description of a terminal type may be: the directories
// named by TERMINFO, ~/.terminfo, TERMINFO_DIRS and the usual system
// directories, each in both layouts (first letter, or its hex code).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ssap {

// The environment values the search reads.
struct TerminfoSearchEnv {
  std::optional<std::string> terminfo;       // TERMINFO
  std::optional<std::string> home;           // HOME
  std::optional<std::string> terminfo_dirs;  // TERMINFO_DIRS
  char list_separator = ':';                  // between TERMINFO_DIRS entries, as in PATH
};

// Candidate files for `term`, in the order they are tried; none when `term`
// is empty or could leave the directories (it holds a path separator).
std::vector<std::string> terminfo_candidates(std::string_view term, const TerminfoSearchEnv& env);

}  // namespace ssap
