// Writes its standard input as the program decodes a hook tool's output
// (decode_lenient), so that compare_large_output.sh can check the floor's
// decoded copy against it byte for byte.
#include <cstdio>
#include <string>

#include "fixtures/decode_lenient.h"

int main() {
  std::string bytes;
  char piece[1 << 16];
  for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, stdin)) > 0;) bytes.append(piece, n);
  if (std::ferror(stdin)) {
    std::perror("decode_filter: fread");
    return 2;
  }
  const ssap::DecodedText text = ssap::decode_lenient(bytes);
  const bool written = std::fwrite(text.view().data(), 1, text.view().size(), stdout) == text.view().size();
  return written && std::fflush(stdout) == 0 ? 0 : 2;
}
