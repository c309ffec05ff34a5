// The console behind standard output: whether it is a terminal, and the text
// attributes through which a Windows console takes colour.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform {

// Whether standard output is an interactive terminal: a terminal device on
// POSIX; on Windows a console, or a pipe that is the pseudo-terminal of an
// MSYS or Cygwin shell.
bool stdout_is_terminal() noexcept;

// Whether `pipe_name` (as GetFileInformationByHandleEx reports it, e.g.
// "\msys-1888ae32e00d56aa-pty0-to-master") is the pipe an MSYS or Cygwin
// shell gives a program as its terminal.
bool is_msys_pty_pipe_name(std::u16string_view pipe_name) noexcept;

// Whether this system colours console text through text attributes instead
// of escape sequences in the stream: true on Windows, false elsewhere.
bool console_uses_text_attributes() noexcept;

// The text attribute of standard output's console; nothing when it cannot be
// read (output redirected, or a system without console attributes).
std::optional<std::uint16_t> stdout_text_attribute() noexcept;

// Sets the text attribute of standard output's console. A refusal is
// ignored: colour is decoration, and redirected output has no console.
void set_stdout_text_attribute(std::uint16_t attribute) noexcept;

}  // namespace platform
