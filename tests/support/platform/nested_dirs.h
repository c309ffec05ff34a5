// Chains of nested directories, deeper than any path may be, for the tests
// of deleting what a tool nests in its home. Only the tests and the test
// doubles link this.
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// How many levels deep a test's chain goes: on POSIX, tens of thousands,
// far past what a recursion through them survives on a worker's stack; on
// Windows, where Wine takes milliseconds to delete each, fewer, yet enough
// that one-letter names run past MAX_PATH and past the 4,096 bytes of a
// host path under Wine, so that only a deletion whose paths stay short
// gets through.
std::size_t deep_nesting();

// Makes a chain of `levels` directories named `name`, each in the one
// before, in the directory `base`, through paths that stay short, so that
// no level costs a walk of those above it: on POSIX each relative to the one
// before, on Windows from the bottom up, the chain so far moved into each
// new top. Throws OsError naming the failed call.
void make_nested_dirs(const std::string& base, const std::string& name, std::size_t levels);

}  // namespace platform
