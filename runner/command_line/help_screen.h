// The help screen: usage line, one row per listed option, general text.
#pragma once

#include <string>
#include <vector>

#include "runner/command_line/option_table.h"

namespace ssap {

// The whole screen, ending with a line end; `args` as the process received
// them, the program's name first ("..." stands in when there is none).
std::string help_screen(const std::vector<std::string>& args);

// One option's row: the names and hint padded to a 24-column margin (or on a
// line of their own when longer), then the description wrapped at 54
// characters under that margin. No line end at the end.
std::string option_row(const OptionSpec& option);

}  // namespace ssap
