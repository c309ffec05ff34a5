// The run loop's own cost per scenario: selection, a worker thread, capture,
// judging, the channel and the events, over registries of trivial scenarios.
// The per-scenario time should stay flat as the registry grows (linear
// growth) and below 50 µs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/system.h"
#include "platform/thread.h"
#include "runner/run_loop.h"
#include "runner/worker_settings.h"

namespace {

std::optional<std::string> trivial() { return std::nullopt; }

class TrivialRegistry {
 public:
  explicit TrivialRegistry(std::size_t count) : names_(count), descriptors_(count) {
    for (std::size_t i = 0; i < count; ++i) {
      names_[i] = "trivial_scenario_" + std::to_string(i);
      descriptors_[i].name = names_[i];
      descriptors_[i].kind = ssap::ScenarioKind::Unit;
      descriptors_[i].entry = trivial;
    }
    for (const ssap::ScenarioDescriptor& descriptor : descriptors_) references_.push_back(&descriptor);
  }
  ssap::Registry registry() const { return references_; }

 private:
  std::vector<std::string> names_;
  std::vector<ssap::ScenarioDescriptor> descriptors_;
  std::vector<const ssap::ScenarioDescriptor*> references_;
};

void run_loop(benchmark::State& state, std::size_t workers) {
  const auto count = static_cast<std::size_t>(state.range(0));
  const TrivialRegistry registry(count);
  ssap::LoopSettings settings;
  settings.worker_count = workers;
  std::size_t finished = 0;
  const ssap::EventSink sink = [&finished](const ssap::RunEvent& event) {
    if (std::holds_alternative<ssap::event::Finished>(event)) ++finished;
  };
  for (auto _ : state) {
    ssap::run_scenarios(ssap::RunOptions{}, registry.registry(), sink, settings);
  }
  if (finished != count * static_cast<std::size_t>(state.iterations())) state.SkipWithError("results went missing");
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

// The floor under the loop: one worker thread started and joined per
// scenario and nothing else, so that the loop's own share can be told apart
// from what the system charges for a thread.
void thread_floor(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    for (std::size_t i = 0; i < count; ++i) {
      platform::NativeThread::start("floor", ssap::DEFAULT_WORKER_STACK_SIZE, [] {}).join();
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetComplexityN(state.range(0));
}

void one_worker(benchmark::State& state) { run_loop(state, 1); }
void four_workers(benchmark::State& state) { run_loop(state, 4); }
// What a plain run uses: one worker per logical processor.
void default_workers(benchmark::State& state) { run_loop(state, platform::logical_processor_count()); }

// CPU time is that of the whole process, workers included: the loop's full
// cost, which a busy machine does not inflate the way it does wall time.
void over_growing_registries(benchmark::internal::Benchmark* registration) {
  registration->RangeMultiplier(2)
      ->Range(1250, 10000)
      ->Unit(benchmark::kMillisecond)
      ->MeasureProcessCPUTime()
      ->Complexity(benchmark::oN);
}

BENCHMARK(thread_floor)->Apply(over_growing_registries);
BENCHMARK(one_worker)->Apply(over_growing_registries);
BENCHMARK(four_workers)->Apply(over_growing_registries);
BENCHMARK(default_workers)->Apply(over_growing_registries);

}  // namespace

BENCHMARK_MAIN();
