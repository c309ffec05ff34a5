#include <stdlib.h>

#include <array>
#include <cerrno>

#include "platform/environment.h"
#include "platform/os_error.h"
#include "platform/utf8.h"

extern char** environ;

namespace platform {

namespace {

// setenv/unsetenv need NUL-terminated texts; a name with '=' or an embedded
// NUL cannot name a variable.
bool valid_env_name(std::string_view name) {
  return !name.empty() && name.find('=') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// A NUL-terminated copy of a text, on the stack when it is short.
class CText {
 public:
  explicit CText(std::string_view text) {
    if (text.size() < small_.size()) {
      text.copy(small_.data(), text.size());
      small_[text.size()] = '\0';
      text_ = small_.data();
    } else {
      large_ = std::string(text);
      text_ = large_.c_str();
    }
  }
  CText(const CText&) = delete;
  CText& operator=(const CText&) = delete;
  const char* get() const noexcept { return text_; }

 private:
  std::array<char, 4096> small_;
  std::string large_;
  const char* text_;
};

}  // namespace

std::optional<std::string> env_get_raw(std::string_view name) {
  if (!valid_env_name(name)) return std::nullopt;
  const char* value = ::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> env_get(std::string_view name) {
  std::optional<std::string> value = env_get_raw(name);
  if (value && !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

// Restoring a variable while a failure unwinds must not fail for want of
// memory before the system is even asked: the texts handed to it need no
// heap memory unless they are long, and an error's text is made only once
// the error has happened.
void env_set(std::string_view name, std::string_view value) {
  if (!valid_env_name(name) || value.find('\0') != std::string_view::npos) {
    throw OsError("setenv(" + std::string(name) + ")", EINVAL);
  }
  const CText c_name(name);
  const CText c_value(value);
  if (::setenv(c_name.get(), c_value.get(), 1) != 0) throw OsError("setenv(" + std::string(name) + ")", errno);
}

void env_remove(std::string_view name) {
  if (!valid_env_name(name)) throw OsError("unsetenv(" + std::string(name) + ")", EINVAL);
  const CText c_name(name);
  if (::unsetenv(c_name.get()) != 0) throw OsError("unsetenv(" + std::string(name) + ")", errno);
}

std::vector<std::string> env_names() {
  std::vector<std::string> names;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    std::string_view name = text.substr(0, text.find('='));
    if (!name.empty() && is_valid_utf8(name)) names.emplace_back(name);
  }
  return names;
}

bool env_names_equal(std::string_view a, std::string_view b) { return a == b; }

}  // namespace platform
