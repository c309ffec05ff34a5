// HookCommand::run capturing a child that floods both output streams,
// against a bare read loop that drains the same two pipes and keeps nothing,
// against a read loop that keeps the bytes in the same buffers as the capture
// (the floor that holding 512 MiB in fresh memory sets), and against the
// plain capture that appends to strings. The same
// binary is the flooding child (--flood BYTES) and, for the peak memory
// figure, a fresh process that captures once and reports its high water
// mark (--capture-peak BYTES), so that earlier runs do not count.
//
// Run: hook_capture_bench --benchmark_repetitions=6
//        --benchmark_enable_random_interleaving=true --benchmark_min_time=2
// (interleaved repetitions keep a busy machine from favouring one side).
// The time spent on each figure is the command line's to choose, so that a
// smoke run can be brief.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "fixtures/hook_command.h"
#include "platform/byte_buffer.h"
#include "platform/path.h"
#include "platform/process_start.h"
#include "platform/stdio.h"
#include "platform/subprocess.h"

namespace {

constexpr std::size_t STREAM_BYTES = 256u * 1024 * 1024;
constexpr std::size_t CAPTURED_BYTES = 2 * STREAM_BYTES;

std::string self_path() { return platform::executable_path().value(); }

// The child: BYTES to stdout and as many to stderr, in alternating blocks.
int flood(std::size_t bytes) {
  platform::prepare_process();
  const std::string block(64 * 1024, 'f');
  for (std::size_t done = 0; done < bytes; done += block.size()) {
    const std::string_view piece = std::string_view(block).substr(0, std::min(block.size(), bytes - done));
    platform::write_stdout(piece);
    platform::write_stderr(piece);
  }
  return 0;
}

ssap::CapturedOutput capture(std::size_t bytes) {
  return ssap::HookCommand(self_path(), {"--flood", std::to_string(bytes)}).run();
}

// Linux's peak resident set of this process ("VmHWM"), in bytes.
std::optional<std::uint64_t> peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(6)) * 1024;
  }
  return std::nullopt;
}

int capture_peak(std::size_t bytes) {
  const ssap::CapturedOutput output = capture(bytes);
  if (output.stdout_bytes.size() != bytes || output.stderr_bytes.size() != bytes) return 1;
  const std::optional<std::uint64_t> peak = peak_resident_bytes();
  if (!peak) return 2;
  std::printf("%llu\n", static_cast<unsigned long long>(*peak));
  return 0;
}

void BM_HookCommandRun(benchmark::State& state) {
  for (auto _ : state) {
    const ssap::CapturedOutput output = capture(STREAM_BYTES);
    if (output.stdout_bytes.size() != STREAM_BYTES || output.stderr_bytes.size() != STREAM_BYTES) {
      state.SkipWithError("the capture lost bytes");
      return;
    }
    benchmark::DoNotOptimize(output.stdout_bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(CAPTURED_BYTES));
}

// Reads and drops: nothing is kept, so no memory is touched.
std::size_t drain(platform::PipeEnd pipe) {
  static thread_local char buffer[64 * 1024];
  std::size_t total = 0;
  while (const std::size_t got = pipe.read_some(buffer)) total += got;
  return total;
}

// Reads and keeps, as a capture must: the floor that storing the bytes sets.
std::size_t keep(platform::PipeEnd pipe) {
  platform::ByteBuffer bytes;
  while (const std::size_t got = pipe.read_some(bytes.spare(64 * 1024))) bytes.commit(got);
  return bytes.size();
}

// Reads and appends to a string, the plain way to capture.
std::size_t append(platform::PipeEnd pipe) {
  static thread_local char buffer[64 * 1024];
  std::string bytes;
  while (const std::size_t got = pipe.read_some(buffer)) bytes.append(buffer, got);
  benchmark::DoNotOptimize(bytes.data());
  return bytes.size();
}

template <std::size_t (*Reader)(platform::PipeEnd)>
void BM_ReadLoop(benchmark::State& state) {
  for (auto _ : state) {
    platform::ChildProcess child = platform::ChildProcess::start(
        {self_path(), {"--flood", std::to_string(STREAM_BYTES)}, {}, platform::ChildStdio::Piped});
    child.take_stdin().close();
    std::size_t out = 0;
    std::size_t err = 0;
    std::thread out_reader([&out, pipe = child.take_stdout()]() mutable { out = Reader(std::move(pipe)); });
    std::thread err_reader([&err, pipe = child.take_stderr()]() mutable { err = Reader(std::move(pipe)); });
    child.wait();
    out_reader.join();
    err_reader.join();
    if (out != STREAM_BYTES || err != STREAM_BYTES) {
      state.SkipWithError("the read loop lost bytes");
      return;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(CAPTURED_BYTES));
}

// Peak memory of a process that captured both floods once, as a multiple
// of the captured bytes.
void BM_HookCommandRunPeakMemory(benchmark::State& state) {
  std::uint64_t peak = 0;
  for (auto _ : state) {
    platform::ChildProcess measurer = platform::ChildProcess::start(
        {self_path(), {"--capture-peak", std::to_string(STREAM_BYTES)}, {}, platform::ChildStdio::Piped});
    measurer.take_stdin().close();
    platform::PipeEnd out = measurer.take_stdout();
    std::string text;
    char buffer[256];
    while (const std::size_t got = out.read_some(buffer)) text.append(buffer, got);
    if (measurer.wait() != 0 || text.empty()) {
      state.SkipWithError("the measuring process failed (no /proc/self/status?)");
      return;
    }
    peak = std::stoull(text);
  }
  state.counters["peak_bytes"] = static_cast<double>(peak);
  state.counters["peak_per_captured_byte"] = static_cast<double>(peak) / static_cast<double>(CAPTURED_BYTES);
}

BENCHMARK_TEMPLATE(BM_ReadLoop, drain)->Name("BM_BareReadLoop")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReadLoop, keep)->Name("BM_ReadLoopKeepingTheBytes")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ReadLoop, append)->Name("BM_ReadLoopAppendingToStrings")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HookCommandRun)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HookCommandRunPeakMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "--flood") return flood(std::stoull(argv[2]));
  if (argc == 3 && std::string_view(argv[1]) == "--capture-peak") return capture_peak(std::stoull(argv[2]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
