// The help screen: usage line, one row per listed option, general text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ssap {

// The screen in two parts: only the start of the usage line, which names the
// program, is built at run time; the rest, the same for every run, is laid
// out during compilation and printed from where it lies.
struct HelpScreen {
  std::string usage_start;  // "Usage: " and the program's name
  std::string_view rest;    // all that follows the name, ending with a line end

  std::string whole() const { return usage_start + std::string(rest); }
};

// `args` as the process received them, the program's name first ("..."
// stands in when there is none).
HelpScreen help_screen(const std::vector<std::string>& args);

}  // namespace ssap
