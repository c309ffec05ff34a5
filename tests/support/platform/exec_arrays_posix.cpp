/*
 * Collects each string's own buffer without copying, then the null that ends the array.
 */
#include "tests/support/platform/exec_arrays.h"

namespace platform {

std::vector<char*> pointers_to(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace platform
