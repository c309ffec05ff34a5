// Text in the JUnit document: captured output as CDATA sections and failure
// texts as attribute values, always well-formed XML 1.0.
#pragma once

#include <string>
#include <string_view>

namespace ssap {

// `bytes` decoded as UTF-8 (U+FFFD for invalid sequences), with every
// character that XML 1.0 cannot carry (C0 controls other than tab, line feed
// and carriage return; U+FFFE, U+FFFF) also written as U+FFFD.
std::string xml_char_data(std::string_view bytes);

// Appends captured output as CDATA: "]]>" and "<?" split across sections,
// each line feed as "&#xA;" and each carriage return as "&#xD;" between
// sections, empty sections dropped except
// the first and the last. The output never adds a line end to the document.
void append_xml_cdata(std::string& out, std::string_view bytes);

// Appends the inside of a double-quoted attribute value: & < > " escaped,
// each line feed as "&#xA;", each carriage return as "&#xD;".
void append_xml_attribute(std::string& out, std::string_view bytes);

}  // namespace ssap
