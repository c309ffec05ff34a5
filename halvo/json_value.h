// A small JSON reader (RFC 8259) for the hook input and the registry's
// records: a tree of values, with numbers kept as their text.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace halvo {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonValue {
 public:
  enum class Kind { Null, Bool, Number, String, Array, Object };

  // Parses one complete JSON text (valid UTF-8); throws JsonError naming the
  // byte offset of the first fault.
  static JsonValue parse(std::string_view text);

  Kind kind() const noexcept { return kind_; }
  bool is_object() const noexcept { return kind_ == Kind::Object; }
  // The string's value, or the number's text.
  const std::string& text() const noexcept { return text_; }
  bool boolean() const noexcept { return boolean_; }
  const std::vector<JsonValue>& items() const noexcept { return items_; }
  const std::vector<std::pair<std::string, JsonValue>>& members() const noexcept { return members_; }

  // An object's member; the last one wins when a key repeats.
  const JsonValue* find(std::string_view key) const noexcept;
  // The member's text when it is a string; nothing when it is absent.
  // Throws JsonError when it is present but not a string.
  std::optional<std::string> string_member(std::string_view key) const;

 private:
  friend class JsonParser;
  Kind kind_ = Kind::Null;
  bool boolean_ = false;
  std::string text_;
  std::vector<JsonValue> items_;
  std::vector<std::pair<std::string, JsonValue>> members_;
};

// `text` as a JSON string literal: quotes, backslashes and control
// characters escaped, everything else (the characters < and > included)
// unchanged.
std::string json_string(std::string_view text);

}  // namespace halvo
