// Counting a piece of a captured output or a report.
#pragma once

#include <cstddef>
#include <string_view>

namespace ssap::testing {

// How often `piece` occurs in `text`, overlaps included.
inline std::size_t occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + 1)) ++count;
  return count;
}

}  // namespace ssap::testing
