// The help screen: usage line, one row per listed option, general text.
#pragma once

#include <string>
#include <vector>

namespace ssap {

// The whole screen, ending with a line end; `args` as the process received
// them, the program's name first ("..." stands in when there is none).
std::string help_screen(const std::vector<std::string>& args);

}  // namespace ssap
