/*
 * Captures up to 128 return addresses and gives one line for each, using execinfo.h where the C
 * library has it and returning an empty list elsewhere.
 */
#include "platform/backtrace.h"

#if __has_include(<execinfo.h>)
#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {
// backtrace_symbols allocates one block that holds the strings too, so only the array is freed.
struct FreeDeleter {
  void operator()(char** symbols) const noexcept { std::free(symbols); }
};
}  // namespace

std::vector<std::string> stack_trace(std::size_t skip) {
  void* frames[128];
  const int depth = ::backtrace(frames, 128);
  std::vector<std::string> lines;
  if (depth <= 0) return lines;
  const std::unique_ptr<char*, FreeDeleter> symbols(::backtrace_symbols(frames, depth));
  // The extra 1 drops this function's own frame: with `skip` 2, output starts at frames[3].
  for (int i = static_cast<int>(skip) + 1; i < depth; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // Without symbols, for instance when memory runs out, the bare addresses still make a usable
    // trace.
    if (symbols != nullptr) {
      lines.emplace_back(symbols.get()[at]);
    } else {
      char address[32];
      std::snprintf(address, sizeof address, "%p", frames[at]);
      lines.emplace_back(address);
    }
  }
  return lines;
}

}  // namespace platform

#else

namespace platform {

// This C library has no stack walker.
std::vector<std::string> stack_trace(std::size_t) { return {}; }

}  // namespace platform

#endif
