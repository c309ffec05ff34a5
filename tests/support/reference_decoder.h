// A slow decoder written straight from the table of well-formed UTF-8 byte
// sequences, to check the fast one against.
#pragma once

#include <string>
#include <string_view>

namespace ssap_test {

// Copies each well-formed sequence and replaces each maximal subpart of an
// ill-formed one (the longest start of a table row that the bytes match,
// at least one byte) with U+FFFD.
std::string reference_decode(std::string_view bytes);

}  // namespace ssap_test
