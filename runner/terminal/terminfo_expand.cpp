/*
 * Expands a capability string in one pass: plain bytes are copied to the output and each %
 * sequence goes to command(). Values travel over a stack, where parameters, variables and
 * constants are pushed, operators replace their operands with a result, and output conversions pop
 * what they print. Conditionals need no parse tree, since %t and %e just move the read position
 * past the branch not wanted. A malformed sequence returns false through command() to run(), which
 * then gives up the output built so far.
 */
#include "runner/terminal/terminfo_expand.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ssap {

namespace {

using Value = TerminfoParameter;

// A text where a number is wanted counts as 0, and the other way round as
// the empty text, as the terminal libraries do.
std::int32_t as_number(const Value& value) { return value.is_text ? 0 : value.number; }

// The view points into `value`, so when that is the temporary from pop() it must be used up within
// the same expression.
std::string_view as_text(const Value& value) { return value.is_text ? std::string_view(value.text) : std::string_view(); }

// Arithmetic wraps like the unsigned machine word, never overflowing.
std::int32_t wrap(std::int64_t value) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(value)); }

// A printf-like conversion: %[:][flags][width][.precision](d|o|x|X|s).
struct Conversion {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  std::size_t width = 0;
  std::optional<std::size_t> precision;
  char kind = 'd';
};

// Digits come out lowest first, hence the insertion at the front; the loop runs at least once so
// that 0 gives "0".
std::string digits_of(std::uint32_t value, unsigned base, bool upper) {
  const char* symbols = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string digits;
  do {
    digits.insert(digits.begin(), symbols[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

std::string format_number(const Conversion& c, std::int32_t value) {
  std::string sign;
  std::string prefix;
  std::string digits;
  if (c.kind == 'd') {
    // Widened before negating, because the lowest 32-bit value has no positive counterpart in 32
    // bits: -2147483648 becomes 2147483648, which fits the unsigned argument below.
    const std::int64_t wide = value;
    if (wide < 0) {
      sign = "-";
    } else if (c.plus) {
      sign = "+";
    } else if (c.space) {
      sign = " ";
    }
    digits = digits_of(static_cast<std::uint32_t>(wide < 0 ? -wide : wide), 10, false);
  } else {
    const auto bits = static_cast<std::uint32_t>(value);
    digits = digits_of(bits, c.kind == 'o' ? 8 : 16, c.kind == 'X');
    if (c.alternate && c.kind == 'o' && digits.front() != '0') prefix = "0";
    if (c.alternate && c.kind != 'o' && bits != 0) prefix = c.kind == 'X' ? "0X" : "0x";
  }
  if (c.precision) {
    // As in printf, precision 0 prints no digits for the value 0, while precision 3 turns 5 into
    // "005".
    if (*c.precision == 0 && value == 0) digits.clear();
    if (digits.size() < *c.precision) digits.insert(0, *c.precision - digits.size(), '0');
  }
  std::string body = sign + prefix + digits;
  if (body.size() < c.width) {
    const std::size_t pad = c.width - body.size();
    if (c.left) {
      body.append(pad, ' ');
    } else if (c.zero && !c.precision) {
      // Zeros go between the sign or prefix and the digits, so -5 in width 4 gives "-005". Left
      // alignment or a precision overrides the zero flag.
      body.insert(sign.size() + prefix.size(), pad, '0');
    } else {
      body.insert(0, pad, ' ');
    }
  }
  return body;
}

std::string format_text(const Conversion& c, std::string_view text) {
  // The text is cut before it is padded, so the width applies to what is left.
  if (c.precision && text.size() > *c.precision) text = text.substr(0, *c.precision);
  std::string body(text);
  if (body.size() < c.width) body.insert(c.left ? body.size() : 0, c.width - body.size(), ' ');
  return body;
}

constexpr std::size_t MAX_FIELD = 1024;

// The state of a single expansion. run() does not reset the position, stack or output, so each
// expansion needs a new object.
class Expander {
 public:
  Expander(std::string_view source, std::span<const Value> parameters) : source_(source) {
    // Copied because %i changes them; parameters past the ninth are ignored and those not given
    // stay the number 0.
    for (std::size_t i = 0; i < parameters.size() && i < parameters_.size(); ++i) parameters_[i] = parameters[i];
  }

  std::optional<std::string> run() {
    while (position_ < source_.size()) {
      const char c = source_[position_++];
      if (c != '%') {
        out_ += c;
      } else if (!command()) {
        return std::nullopt;
      }
    }
    return out_;
  }

 private:
  bool at_end() const { return position_ >= source_.size(); }
  char next() { return source_[position_++]; }

  Value pop() {
    // An empty stack yields the number 0 instead of making the string malformed.
    if (stack_.empty()) return Value();
    Value value = std::move(stack_.back());
    stack_.pop_back();
    return value;
  }
  std::int32_t pop_number() { return as_number(pop()); }
  void push(Value value) { stack_.push_back(std::move(value)); }
  void push(std::int32_t number) { stack_.emplace_back(number); }

  static std::optional<std::size_t> variable_slot(char name) {
    if (name >= 'a' && name <= 'z') return static_cast<std::size_t>(name - 'a');
    if (name >= 'A' && name <= 'Z') return static_cast<std::size_t>(26 + (name - 'A'));
    return std::nullopt;
  }

  bool binary(char op) {
    // The right operand was pushed last and so comes off first: %p1%{8}%- with 10 as the parameter
    // gives 10 - 8 = 2.
    const std::int64_t b = pop_number();
    const std::int64_t a = pop_number();
    std::int64_t result = 0;
    switch (op) {
      case '+': result = a + b; break;
      case '-': result = a - b; break;
      case '*': result = a * b; break;
      // Dividing by zero gives 0. With 64-bit operands, the lowest 32-bit value divided by -1
      // cannot overflow; wrap() brings the quotient back into range.
      case '/': result = b == 0 ? 0 : a / b; break;
      case 'm': result = b == 0 ? 0 : a % b; break;
      case '&': result = a & b; break;
      case '|': result = a | b; break;
      case '^': result = a ^ b; break;
      case '=': result = a == b; break;
      case '<': result = a < b; break;
      case '>': result = a > b; break;
      case 'A': result = a != 0 && b != 0; break;
      case 'O': result = a != 0 || b != 0; break;
      default: return false;
    }
    push(wrap(result));
    return true;
  }

  // Moves past the branch not taken: to just after the matching %e (when
  // `stop_at_else`) or %; of the current conditional.
  void skip_branch(bool stop_at_else) {
    // Counts the nested conditionals still open, whose %e and %; must not end the skip.
    int depth = 0;
    while (position_ < source_.size()) {
      // The byte after a % is consumed with it, so the second % of %% cannot start a sequence of
      // its own.
      if (source_[position_++] != '%' || at_end()) continue;
      const char c = next();
      if (c == '?') {
        ++depth;
      } else if (c == ';') {
        if (depth == 0) return;
        --depth;
      } else if (c == 'e' && depth == 0 && stop_at_else) {
        return;
      } else if (c == '\'') {
        position_ = std::min(source_.size(), position_ + 2);  // a quoted character and its quote
      }
    }
  }

  // Reads the digits of a width or precision starting with `ch`, leaving
  // `ch` at the character after them. Real descriptions use a digit or
  // two; a field wider than MAX_FIELD makes the string malformed rather
  // than an allocation as large as it asks.
  bool field_size(char& ch, std::size_t& size) {
    while (ch >= '0' && ch <= '9') {
      size = size * 10 + static_cast<std::size_t>(ch - '0');
      // Checking after every digit keeps `size` from overflowing however many digits follow. The
      // end of the string fails too, as a conversion letter must still come.
      if (size > MAX_FIELD || at_end()) return false;
      ch = next();
    }
    return true;
  }

  bool conversion(char first) {
    Conversion c;
    char ch = first;
    // A leading ':' lets a flag such as '-' follow without being read as an
    // operator.
    if (ch == ':') {
      if (at_end()) return false;
      ch = next();
    }
    for (;;) {
      if (ch == '-') {
        c.left = true;
      } else if (ch == '+') {
        c.plus = true;
      } else if (ch == ' ') {
        c.space = true;
      } else if (ch == '#') {
        c.alternate = true;
      } else {
        break;
      }
      if (at_end()) return false;
      ch = next();
    }
    // The 0 is not consumed here: field_size() reads it as a leading digit, which leaves the width
    // unchanged, so %05d means zero padding and width 5.
    if (ch == '0') c.zero = true;
    if (!field_size(ch, c.width)) return false;
    if (ch == '.') {
      std::size_t precision = 0;
      if (at_end()) return false;
      ch = next();
      if (!field_size(ch, precision)) return false;
      c.precision = precision;
    }
    if (ch != 'd' && ch != 'o' && ch != 'x' && ch != 'X' && ch != 's') return false;
    c.kind = ch;
    if (ch == 's') {
      out_ += format_text(c, as_text(pop()));
    } else {
      out_ += format_number(c, pop_number());
    }
    return true;
  }

  bool command() {
    if (at_end()) return false;
    const char c = next();
    switch (c) {
      case '%': out_ += '%'; return true;
      // Only the low eight bits are kept: 321 is output as byte 65, "A".
      case 'c': out_ += static_cast<char>(static_cast<unsigned char>(pop_number())); return true;
      case 'p': {
        if (at_end()) return false;
        const char digit = next();
        if (digit < '1' || digit > '9') return false;
        push(parameters_[static_cast<std::size_t>(digit - '1')]);
        return true;
      }
      case 'P':
      case 'g': {
        if (at_end()) return false;
        const std::optional<std::size_t> slot = variable_slot(next());
        if (!slot) return false;
        if (c == 'P') {
          variables_[*slot] = pop();
        } else {
          push(variables_[*slot]);
        }
        return true;
      }
      case '\'': {
        // Needs the character and its closing quote; position_ never passes the end here, so the
        // subtraction cannot wrap.
        if (source_.size() - position_ < 2 || source_[position_ + 1] != '\'') return false;
        push(static_cast<std::int32_t>(static_cast<unsigned char>(source_[position_])));
        position_ += 2;
        return true;
      }
      case '{': {
        const std::size_t close = source_.find('}', position_);
        if (close == std::string_view::npos || close == position_) return false;
        std::int64_t value = 0;
        for (std::size_t i = position_; i < close; ++i) {
          const char digit = source_[i];
          if (digit < '0' || digit > '9') return false;
          // Clamping at each digit keeps a long constant from overflowing: 99999999999 becomes
          // 2147483647.
          value = std::min<std::int64_t>(value * 10 + (digit - '0'), INT32_MAX);
        }
        push(static_cast<std::int32_t>(value));
        position_ = close + 1;
        return true;
      }
      case 'l': push(static_cast<std::int32_t>(as_text(pop()).size())); return true;
      case '!': push(pop_number() == 0 ? 1 : 0); return true;
      case '~': push(static_cast<std::int32_t>(~static_cast<std::uint32_t>(pop_number()))); return true;
      // Changes the stored parameters, so only a %p after it sees the new values: %i%p1%d;%p2%d
      // with 4 and 9 gives "5;10".
      case 'i':
        for (std::size_t i = 0; i < 2; ++i) {
          if (!parameters_[i].is_text) parameters_[i].number = wrap(std::int64_t{parameters_[i].number} + 1);
        }
        return true;
      case '?': return true;
      case 't':
        // On 0, reading resumes after the matching %e, where either the else text or the next
        // condition of an else-if chain begins, or after %; when there is no %e.
        if (pop_number() == 0) skip_branch(true);
        return true;
      // Reached only by running to the end of a branch that was taken, so everything up to the
      // matching %; is skipped.
      case 'e': skip_branch(false); return true;
      case ';': return true;
      case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
      case '=': case '<': case '>': case 'A': case 'O':
        return binary(c);
      default: return conversion(c);
    }
  }

  // Not a copy: the capability's bytes must stay valid until run() returns.
  std::string_view source_;
  std::size_t position_ = 0;
  std::array<Value, 9> parameters_{};
  std::array<Value, 52> variables_{};
  std::vector<Value> stack_;
  std::string out_;
};

}  // namespace

// For example, "\E[3%p1%dm" with 4 copies "\E[3", pushes and prints 4, then copies "m", giving
// "\E[34m".
std::optional<std::string> expand_terminfo(std::string_view capability, std::span<const TerminfoParameter> parameters) {
  return Expander(capability, parameters).run();
}

}  // namespace ssap
