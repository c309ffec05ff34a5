// decode_lenient against memcpy of the same buffer, in the same run, so that
// the ratio of the two throughputs does not depend on the machine.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/decode_lenient.h"

namespace {

enum class Content { Ascii, MixedUtf8, Errors };

// Text shaped like a hook tool's output: printable ASCII with line feeds.
std::string ascii_text(std::size_t size, std::mt19937_64& rng) {
  std::string text(size, ' ');
  for (char& c : text) {
    const std::uint64_t draw = rng() % 96;
    c = draw == 95 ? '\n' : static_cast<char>(' ' + draw);
  }
  return text;
}

// Well-formed UTF-8 in which one character in three lies outside ASCII,
// spread over the two-, three- and four-byte forms.
std::string mixed_text(std::size_t size, std::mt19937_64& rng) {
  static constexpr std::string_view WIDE[] = {"\xC3\xA9", "\xD0\xB6", "\xE2\x82\xAC", "\xE3\x81\x82",
                                              "\xF0\x9F\x98\x80", "\xF0\x90\x8D\x88"};
  std::string text;
  text.reserve(size + 4);
  while (text.size() < size) {
    const std::uint64_t draw = rng();
    if (draw % 3 == 0) {
      text += WIDE[(draw >> 8) % std::size(WIDE)];
    } else {
      text += static_cast<char>('a' + (draw >> 8) % 26);
    }
  }
  while (text.size() > size) text.pop_back();
  // The cut may have split the last character; drop what is left of it.
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0x80) != 0) text.pop_back();
  while (text.size() < size) text += 'z';
  return text;
}

// Bytes drawn uniformly: about half are ill-formed on their own, and the
// rest break off sequences at every possible point.
std::string error_bytes(std::size_t size, std::mt19937_64& rng) {
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  return bytes;
}

std::string make_input(Content content, std::size_t size) {
  std::mt19937_64 rng(42);
  switch (content) {
    case Content::Ascii: return ascii_text(size, rng);
    case Content::MixedUtf8: return mixed_text(size, rng);
    case Content::Errors: return error_bytes(size, rng);
  }
  return {};
}

void BM_Memcpy(benchmark::State& state, Content content) {
  const std::string input = make_input(content, static_cast<std::size_t>(state.range(0)));
  std::vector<char> copy(input.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), input.data(), input.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_DecodeLenient(benchmark::State& state, Content content) {
  const std::string input = make_input(content, static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    // Well-formed input is only checked (the text views it); ill-formed
    // input is decoded into a copy.
    const ssap::DecodedText text = ssap::decode_lenient(input);
    benchmark::DoNotOptimize(text.view().data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
  state.SetComplexityN(state.range(0));
}

// Sizes: a typical hook answer, a large one that still fits the caches, and
// one well beyond them.
void text_sizes(benchmark::internal::Benchmark* b) {
  for (const std::int64_t size : {4 << 10, 256 << 10, 16 << 20}) b->Arg(size);
}

// From 64 KiB on: smaller random inputs, decoded again and again, are learnt
// by the branch predictor and would look faster than they are.
void error_sizes(benchmark::internal::Benchmark* b) {
  for (std::int64_t size = 64 << 10; size <= (16 << 20); size *= 4) b->Arg(size);
}

BENCHMARK_CAPTURE(BM_Memcpy, ascii, Content::Ascii)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_DecodeLenient, ascii, Content::Ascii)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_Memcpy, mixed_utf8, Content::MixedUtf8)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_DecodeLenient, mixed_utf8, Content::MixedUtf8)->Apply(text_sizes);
BENCHMARK_CAPTURE(BM_Memcpy, errors, Content::Errors)->Apply(error_sizes);
BENCHMARK_CAPTURE(BM_DecodeLenient, errors, Content::Errors)->Apply(error_sizes)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
