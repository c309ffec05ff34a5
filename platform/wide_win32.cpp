#include "platform/wide_win32.h"

#include <cstdint>

#include "platform/utf8.h"

namespace platform {

static_assert(sizeof(wchar_t) == 2, "the Windows API's wchar_t is a UTF-16 code unit");

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

bool is_surrogate(char32_t cp) { return cp >= 0xD800 && cp <= 0xDFFF; }

void append_utf16(std::wstring& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<wchar_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<wchar_t>(0xD800 + (cp >> 10));
    out += static_cast<wchar_t>(0xDC00 + (cp & 0x3FF));
  }
}

enum class Unpaired { Replace, Refuse, Keep };

// UTF-16 to UTF-8; what becomes of an unpaired surrogate depends on `mode`.
// Returns false only when `mode` is Refuse and one was found.
bool to_utf8(std::wstring_view in, std::string& out, Unpaired mode) {
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(in[i]));
    char32_t cp = unit;
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < in.size()) {
      const auto next = static_cast<char32_t>(static_cast<std::uint16_t>(in[i + 1]));
      if (next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
        ++i;
      }
    }
    if (is_surrogate(cp)) {
      if (mode == Unpaired::Refuse) return false;
      if (mode == Unpaired::Replace) cp = REPLACEMENT;
    }
    append_utf8(out, cp);
  }
  return true;
}

// UTF-8 to UTF-16; a maximal ill-formed prefix becomes one U+FFFD. With
// `keep_surrogates` the three-byte form of a surrogate is decoded as well.
std::wstring to_utf16(std::string_view in, bool keep_surrogates) {
  std::wstring out;
  out.reserve(in.size());
  const auto* p = reinterpret_cast<const unsigned char*>(in.data());
  const std::size_t n = in.size();
  std::size_t i = 0;
  while (i < n) {
    const unsigned char lead = p[i];
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      ++i;
      continue;
    }
    // The allowed range of the second byte depends on the lead, which rules
    // out overlong forms, surrogates and values above U+10FFFF.
    unsigned char lo = 0x80, hi = 0xBF;
    std::size_t extra = 0;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, cp = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, cp = lead & 0x0Fu;
      if (lead == 0xE0) lo = 0xA0;
      if (lead == 0xED && !keep_surrogates) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, cp = lead & 0x07u;
      if (lead == 0xF0) lo = 0x90;
      if (lead == 0xF4) hi = 0x8F;
    } else {
      out += static_cast<wchar_t>(REPLACEMENT);
      ++i;
      continue;
    }
    std::size_t k = 1;
    for (; k <= extra && i + k < n; ++k) {
      const unsigned char byte = p[i + k];
      const unsigned char min = k == 1 ? lo : 0x80;
      const unsigned char max = k == 1 ? hi : 0xBF;
      if (byte < min || byte > max) break;
      cp = (cp << 6) | (byte & 0x3Fu);
    }
    if (k <= extra) {
      out += static_cast<wchar_t>(REPLACEMENT);
    } else {
      append_utf16(out, cp);
    }
    i += k;
  }
  return out;
}

}  // namespace

std::wstring widen(std::string_view utf8) { return to_utf16(utf8, false); }

std::wstring widen_exact(std::string_view bytes) { return to_utf16(bytes, true); }

std::string narrow(std::wstring_view utf16) {
  std::string out;
  to_utf8(utf16, out, Unpaired::Replace);
  return out;
}

std::optional<std::string> narrow_strict(std::wstring_view utf16) {
  std::string out;
  if (!to_utf8(utf16, out, Unpaired::Refuse)) return std::nullopt;
  return out;
}

std::string narrow_exact(std::wstring_view utf16) {
  std::string out;
  to_utf8(utf16, out, Unpaired::Keep);
  return out;
}

}  // namespace platform
