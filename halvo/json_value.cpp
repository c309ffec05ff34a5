/*
 * Parses JSON text into a tree of JsonValue nodes by recursive descent, and writes strings back
 * out as JSON literals. JsonValue::parse runs a JsonParser over the text; parse_value picks a
 * branch from the next character, and arrays and objects call back into it for their contents. The
 * parse methods share one cursor, pos_, and each leaves it just past what it consumed. A fault at
 * any depth throws JsonError, so the caller gets a whole tree or none.
 */
#include "halvo/json_value.h"

#include "platform/utf8.h"

namespace halvo {

namespace {

// Deep enough for any record, shallow enough that hostile input cannot
// exhaust the stack.
constexpr int MAX_DEPTH = 256;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Holds a view of the text, not a copy, so the text must outlive the parser. As a friend it writes
// JsonValue's private fields directly, and has to keep kind_ in step with the field that it fills.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  JsonValue document() {
    // One check up front covers the whole text, which lets parse_string copy bytes from 0x80 up
    // without looking at them.
    if (!platform::is_valid_utf8(text_)) throw JsonError("not valid UTF-8");
    JsonValue value = parse_value(0);
    skip_blanks();
    if (pos_ != text_.size()) fault("unexpected text after the value");
    return value;
  }

 private:
  [[noreturn]] void fault(const std::string& what) const {
    throw JsonError(what + " at byte " + std::to_string(pos_));
  }

  bool at_end() const noexcept { return pos_ >= text_.size(); }
  // Reads without a bounds check, so callers test at_end() first.
  char peek() const noexcept { return text_[pos_]; }

  void skip_blanks() noexcept {
    while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++pos_;
  }

  void expect(char c) {
    if (at_end() || peek() != c) fault(std::string("expected '") + c + "'");
    ++pos_;
  }

  void expect_word(std::string_view word) {
    // substr shortens itself near the end, so a cut-off "tr" simply fails to match. In "nullx" the
    // word matches and the leftover "x" is refused by whoever parses next.
    if (text_.substr(pos_, word.size()) != word) fault("unexpected character");
    pos_ += word.size();
  }

  JsonValue parse_value(int depth) {
    // The outermost value has depth 0, so a value at depth 256 still parses and one at 257 faults.
    if (depth > MAX_DEPTH) fault("nesting too deep");
    skip_blanks();
    if (at_end()) fault("unexpected end of input");
    JsonValue value;
    switch (peek()) {
      case '{':
        value.kind_ = JsonValue::Kind::Object;
        parse_object(value, depth);
        break;
      case '[':
        value.kind_ = JsonValue::Kind::Array;
        parse_array(value, depth);
        break;
      case '"':
        value.kind_ = JsonValue::Kind::String;
        value.text_ = parse_string();
        break;
      case 't':
        expect_word("true");
        value.kind_ = JsonValue::Kind::Bool;
        value.boolean_ = true;
        break;
      case 'f':
        expect_word("false");
        value.kind_ = JsonValue::Kind::Bool;
        break;
      case 'n':
        // kind_ is already Null in a new JsonValue, just as boolean_ is already false in the case
        // above.
        expect_word("null");
        break;
      default:
        value.kind_ = JsonValue::Kind::Number;
        value.text_ = parse_number();
        break;
    }
    return value;
  }

  void parse_object(JsonValue& object, int depth) {
    expect('{');
    skip_blanks();
    // The empty object is settled before the loop, because inside it a name is required each time
    // round: `{"a":1,}` faults at the brace.
    if (!at_end() && peek() == '}') {
      ++pos_;
      return;
    }
    for (;;) {
      skip_blanks();
      if (at_end() || peek() != '"') fault("expected a member name");
      std::string key = parse_string();
      skip_blanks();
      expect(':');
      // Repeated names are all stored in input order; find depends on that order.
      object.members_.emplace_back(std::move(key), parse_value(depth + 1));
      skip_blanks();
      if (!at_end() && peek() == ',') {
        ++pos_;
        continue;
      }
      expect('}');
      return;
    }
  }

  void parse_array(JsonValue& array, int depth) {
    expect('[');
    skip_blanks();
    if (!at_end() && peek() == ']') {
      ++pos_;
      return;
    }
    for (;;) {
      array.items_.push_back(parse_value(depth + 1));
      skip_blanks();
      if (!at_end() && peek() == ',') {
        ++pos_;
        continue;
      }
      expect(']');
      return;
    }
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  std::string parse_number() {
    const std::size_t start = pos_;
    if (!at_end() && peek() == '-') ++pos_;
    if (at_end() || !is_digit(peek())) fault("unexpected character");
    // A leading zero ends the integer part, so "01" stops after the 0 and the caller refuses the
    // 1.
    if (peek() == '0') {
      ++pos_;
    } else {
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    if (!at_end() && peek() == '.') {
      ++pos_;
      if (at_end() || !is_digit(peek())) fault("expected a digit");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    if (!at_end() && (peek() == 'e' || peek() == 'E')) {
      ++pos_;
      if (!at_end() && (peek() == '+' || peek() == '-')) ++pos_;
      if (at_end() || !is_digit(peek())) fault("expected a digit");
      while (!at_end() && is_digit(peek())) ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  char32_t parse_hex4() {
    // pos_ never passes the end of the text, so this unsigned subtraction cannot wrap.
    if (text_.size() - pos_ < 4) fault("truncated \\u escape");
    char32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') {
        value |= static_cast<char32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value |= static_cast<char32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value |= static_cast<char32_t>(c - 'A' + 10);
      } else {
        fault("bad \\u escape");
      }
    }
    return value;
  }

  char32_t parse_escaped_code_point() {
    const char32_t unit = parse_hex4();
    if (unit >= 0xDC00 && unit <= 0xDFFF) fault("unpaired surrogate");
    if (unit < 0xD800 || unit > 0xDBFF) return unit;
    if (text_.substr(pos_, 2) != "\\u") fault("unpaired surrogate");
    pos_ += 2;
    const char32_t low = parse_hex4();
    if (low < 0xDC00 || low > 0xDFFF) fault("unpaired surrogate");
    return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
  }

  std::string parse_string() {
    expect('"');
    std::string out;
    for (;;) {
      if (at_end()) fault("unterminated string");
      const char c = text_[pos_++];
      if (c == '"') return out;
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there
      // and pass for a control character.
      if (static_cast<unsigned char>(c) < 0x20) fault("control character in string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) fault("unterminated string");
      switch (text_[pos_++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': platform::append_utf8(out, parse_escaped_code_point()); break;
        // Steps back so that the reported offset is that of the character after the backslash.
        default: --pos_; fault("bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
};

JsonValue JsonValue::parse(std::string_view text) { return JsonParser(text).document(); }

// Scans to the end instead of stopping at the first match, so `{"a":1,"a":2}` gives 2. Values
// other than objects have no members and give null. The pointer leads into this value and is good
// only while it lives.
const JsonValue* JsonValue::find(std::string_view key) const noexcept {
  const JsonValue* found = nullptr;
  for (const auto& [name, value] : members_) {
    if (name == key) found = &value;
  }
  return found;
}

std::optional<std::string> JsonValue::string_member(std::string_view key) const {
  const JsonValue* value = find(key);
  if (value == nullptr) return std::nullopt;
  // An explicit null counts as present, so it throws too.
  if (value->kind() != Kind::String) throw JsonError("\"" + std::string(key) + "\" must be a string");
  return value->text();
}

// The runner writes JSON strings too (runner/json_text.cpp), but the tool keeps
// its own: it stands in for a hook tool built elsewhere, the program under
// check, so it links nothing of the runner that checks it.
std::string json_string(std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += HEX[static_cast<unsigned char>(c) >> 4];
          out += HEX[static_cast<unsigned char>(c) & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace halvo
