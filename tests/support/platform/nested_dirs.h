// Chains of nested directories, deeper than any path may be, for the tests
// of deleting what a tool nests in its home. Only the tests and the test
// doubles link this.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How many levels deep a test's chain goes: on POSIX, tens of thousands,
// far past what a recursion through them survives on a worker's stack; on
// Windows, as many one-letter levels as fit in the 4,096 bytes of a host
// path under Wine, still far beyond MAX_PATH.
std::size_t deep_nesting();

// Makes a chain of `levels` directories named `name`, each in the one
// before, in the directory `base` (an absolute path): on POSIX each relative
// to the one before, on Windows by its whole path in the long-path form.
// Throws OsError naming the failed call.
void make_nested_dirs(const std::string& base, const std::string& name, std::size_t levels);

}  // namespace platform
