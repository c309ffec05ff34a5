// This process's environment variables, one interface for POSIX and
// Windows. Texts are UTF-8; the Windows implementation converts at the
// boundary.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The value of `name`, or nothing when the variable is unset or its value is
// not valid text (valid UTF-8 on POSIX, valid UTF-16 on Windows).
std::optional<std::string> env_get(std::string_view name);
// The value of `name` exactly as the system holds it, text or not: the bytes
// on POSIX; on Windows UTF-8 in which an unpaired surrogate keeps its own
// three-byte form. Handing it to env_set restores the value unchanged.
std::optional<std::string> env_get_raw(std::string_view name);
// Set or remove one variable of this process; throw OsError on refusal.
// `value` is UTF-8, or a value that env_get_raw returned.
void env_set(std::string_view name, std::string_view value);
void env_remove(std::string_view name);
// Names of every variable, in the order the environment lists them; names
// that are not valid text are left out.
std::vector<std::string> env_names();
// Whether two environment names denote the same variable on this platform
// (exact on POSIX, case-insensitive on Windows).
bool env_names_equal(std::string_view a, std::string_view b);

}  // namespace platform
