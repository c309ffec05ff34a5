// Part of every Windows test program: an unhandled exception (a crash) ends
// the program at once with the exception's code as its exit status. Left to
// itself the system starts a debugger instead; under Wine that one leaves
// exit status 0 behind, and ctest would count a crashed test as passed.
#include <windows.h>

namespace {

const bool CRASH_ENDS_THE_PROGRAM = [] {
  ::SetUnhandledExceptionFilter([](EXCEPTION_POINTERS*) -> LONG { return EXCEPTION_EXECUTE_HANDLER; });
  return true;
}();

}  // namespace
