#include <unistd.h>

#include "platform/console.h"

namespace platform {

bool stdout_is_terminal() noexcept { return ::isatty(STDOUT_FILENO) == 1; }

// Terminals here take colour as escape sequences in the stream; there is no
// attribute to read or set.
bool console_uses_text_attributes() noexcept { return false; }

std::optional<std::uint16_t> stdout_text_attribute() noexcept { return std::nullopt; }

void set_stdout_text_attribute(std::uint16_t) noexcept {}

}  // namespace platform
