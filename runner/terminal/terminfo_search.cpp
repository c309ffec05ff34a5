/*
 * Builds a list of paths without touching the file system or the environment itself. The
 * directories are gathered first, from the most specific setting to the usual ones, and each then
 * yields two paths, the letter layout before the hex one.
 */
#include "runner/terminal/terminfo_search.h"

#include <array>

namespace ssap {

namespace {

constexpr std::array<std::string_view, 3> USUAL_DIRECTORIES = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

void add_usual_directories(std::vector<std::string>& directories) {
  for (const std::string_view directory : USUAL_DIRECTORIES) directories.emplace_back(directory);
}

std::vector<std::string> search_directories(const TerminfoSearchEnv& env) {
  std::vector<std::string> directories;
  if (env.terminfo && !env.terminfo->empty()) directories.push_back(*env.terminfo);
  if (env.home && !env.home->empty()) directories.push_back(*env.home + "/.terminfo");
  if (env.terminfo_dirs) {
    // An empty element stands for the system's own directories.
    std::string_view rest = *env.terminfo_dirs;
    // With ':' as separator, "/a::/b" adds /a, the usual directories, then /b; a wholly empty
    // value counts as one empty element.
    for (;;) {
      const std::size_t colon = rest.find(env.list_separator);
      const std::string_view element = rest.substr(0, colon);
      if (element.empty()) {
        add_usual_directories(directories);
      } else {
        directories.emplace_back(element);
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  // Added even when an empty element already did so; repeated directories are kept.
  add_usual_directories(directories);
  return directories;
}

}  // namespace

std::vector<std::string> terminfo_candidates(std::string_view term, const TerminfoSearchEnv& env) {
  if (term.empty() || term.find_first_of("/\\") != std::string_view::npos) return {};
  constexpr std::string_view HEX = "0123456789abcdef";
  const auto first = static_cast<unsigned char>(term.front());
  const std::string letter_dir(1, term.front());
  // The two halves of the byte pick the digits: 'x' is 0x78, so xterm is looked for under "x" and
  // "78". The unsigned type keeps bytes above 127 from giving a negative index.
  const std::string hex_dir{HEX[first >> 4], HEX[first & 0xF]};

  std::vector<std::string> candidates;
  for (const std::string& directory : search_directories(env)) {
    candidates.push_back(directory + "/" + letter_dir + "/" + std::string(term));
    candidates.push_back(directory + "/" + hex_dir + "/" + std::string(term));
  }
  return candidates;
}

}  // namespace ssap
