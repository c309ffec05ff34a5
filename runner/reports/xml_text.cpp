#include "runner/reports/xml_text.h"

#include <cstddef>

#include "platform/utf8.h"

namespace ssap {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";
constexpr std::string_view NONCHARACTER_FFFE = "\xEF\xBF\xBE";
constexpr std::string_view NONCHARACTER_FFFF = "\xEF\xBF\xBF";

bool is_allowed_control(unsigned char byte) noexcept {
  return byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

std::string xml_char_data(std::string_view bytes) {
  const std::string text = platform::decode_utf8_lossy(bytes);
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 && !is_allowed_control(byte)) {
      result += REPLACEMENT_CHARACTER;
    } else if (const std::string_view three = std::string_view(text).substr(i, 3);
               three == NONCHARACTER_FFFE || three == NONCHARACTER_FFFF) {
      result += REPLACEMENT_CHARACTER;
      i += 2;
    } else {
      result += text[i];
    }
  }
  return result;
}

void append_xml_cdata(std::string& out, std::string_view bytes) {
  const std::string text = xml_char_data(bytes);
  // The text is cut into sections at each "]]>" (after its "]]"), each "<?"
  // (after its "<") and each line feed and carriage return, which goes
  // between two sections as a character reference. Empty sections are left out except the first and
  // the last. Working on the sections rather than on the marked-up text
  // keeps a literal "<![CDATA[" in the output from being taken for one.
  std::size_t start = 0;
  bool first = true;
  const auto close_section = [&](std::size_t end) {
    if (end > start || first) {
      out += "<![CDATA[";
      out.append(text, start, end - start);
      out += "]]>";
    }
    first = false;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "]]>") == 0) {
      close_section(i + 2);
      start = i + 2;
      i += 3;
    } else if (text.compare(i, 2, "<?") == 0) {
      close_section(i + 1);
      start = i + 1;
      i += 2;
    } else if (text[i] == '\n' || text[i] == '\r') {
      // A parser turns a raw CR (and CR LF) into a line feed, so both go
      // out as references, which it keeps.
      close_section(i);
      out += text[i] == '\n' ? "&#xA;" : "&#xD;";
      start = ++i;
    } else {
      ++i;
    }
  }
  out += "<![CDATA[";
  out.append(text, start);
  out += "]]>";
}

void append_xml_attribute(std::string& out, std::string_view bytes) {
  for (const char c : xml_char_data(bytes)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#xA;"; break;
      case '\r': out += "&#xD;"; break;
      default: out += c;
    }
  }
}

}  // namespace ssap
