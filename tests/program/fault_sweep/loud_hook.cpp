// A hook tool that announces the live auto-pick block for whatever session
// it is given, so that under it a correct run always fails the three
// scenarios that expect silence. It answers only a payload it read whole (a
// JSON object, ending in its closing brace): a truncated payload gets no
// answer, and fails the one scenario that expects the block.
#include <unistd.h>

#include <cerrno>
#include <string_view>

int main() {
  char last = '\0';
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    last = buffer[got - 1];
  }
  if (last != '}') return 0;
  constexpr std::string_view ANSWER =
      R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":"<zor-live-auto-pick>"}})"
      "\n";
  std::string_view rest = ANSWER;
  while (!rest.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return 1;
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}
