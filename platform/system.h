// Process-wide services of the operating system, one interface for POSIX
// and Windows. Texts are UTF-8 throughout; the Windows implementation
// converts at the boundary.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// ---- environment -----------------------------------------------------------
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

// ---- process and threads ---------------------------------------------------
std::uint32_t process_id();
// The operating system's identifier of the calling thread.
std::uint64_t thread_id();
// Names the calling thread for debuggers and system tools (best effort).
void set_os_thread_name(std::string_view name);
// Logical processors available to this process; 0 when unknown.
std::size_t logical_processor_count();

// ---- paths -----------------------------------------------------------------
// The per-user temporary directory as the system reports it (may be relative),
// without a trailing separator; throws OsError when the system cannot tell it.
std::string temp_dir();
// The current directory; throws OsError when it cannot be read.
std::string current_dir();
bool is_absolute_path(std::string_view path);
// Joins two path pieces with the platform's separator.
std::string join_path(std::string_view base, std::string_view name);
// The path of the running executable; nothing where the system has no way
// to tell it. Throws OsError when the system fails to answer.
std::optional<std::string> executable_path();
inline constexpr char path_separator() noexcept {
#if defined(_WIN32)
  return '\\';
#else
  return '/';
#endif
}
// ".exe" on Windows, empty elsewhere.
std::string_view executable_suffix() noexcept;

// ---- randomness ------------------------------------------------------------
// Fills `out` from the operating system's random source; false when the
// source does not answer.
bool os_random_bytes(std::span<std::byte> out) noexcept;

}  // namespace platform
