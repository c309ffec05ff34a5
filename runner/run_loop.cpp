#include "runner/run_loop.h"

#include <deque>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/os_error.h"
#include "platform/thread.h"
#include "runner/abnormal_end.h"
#include "runner/judgement.h"
#include "runner/result_channel.h"
#include "runner/scenario_worker.h"
#include "runner/selection.h"
#include "runner/worker_settings.h"

namespace ssap {

namespace {

using Clock = std::chrono::steady_clock;

// Starts scenarios of one run and owns what their workers share with it.
class ScenarioStarter {
 public:
  ScenarioStarter(const RunOptions& options, const LoopSettings& settings, WorkingList list)
      : options_(options),
        settings_(settings),
        list_(std::move(list)),
        channel_(std::make_shared<ResultChannel>(list_->size())) {}

  // Starts the scenario at `run_index` of the working list. Its result
  // arrives on the channel; the worker thread (none when the scenario is
  // ignored or ran right here) is joined after that.
  platform::NativeThread start(std::size_t run_index) {
    const ScenarioDescriptor& descriptor = (*list_)[run_index];
    if (!options_.run_tests || descriptor.ignore) {
      channel_->send(CompletedScenario{run_index, &descriptor, ScenarioOutcome::ignored(), std::nullopt, {}});
      return {};
    }
    // Everything the worker touches is its own copy or shared ownership, so
    // a worker abandoned by fail-fast never points into a finished run.
    // A failure outside the scenario's guard (out of memory, say) still
    // reaches the run loop, which would otherwise wait for ever.
    auto run = [run_index, list = list_, channel = channel_, no_capture = options_.no_capture,
                time_options = options_.time_options]() noexcept {
      try {
        channel->send(run_scenario_body(run_index, (*list)[run_index], no_capture, time_options));
      } catch (...) {
        channel->send_lost(run_index, std::current_exception());
      }
    };
    try {
      return platform::NativeThread::start(descriptor.name, settings_.stack_size, run);
    } catch (const platform::ThreadRefused&) {
      // No thread to be had: the scenario runs here and now instead.
      run();
      return {};
    } catch (const platform::OsError& error) {
      fail(std::string("failed to spawn thread to run test: ") + error.what());
    }
  }

  // The next result; a worker that could not deliver one ends the run with
  // a fatal stop.
  CompletedScenario receive() { return checked([this] { return channel_->receive(); }); }
  std::optional<CompletedScenario> receive_until(Clock::time_point deadline) {
    return checked([this, deadline] { return channel_->receive_until(deadline); });
  }

 private:
  const RunOptions& options_;
  const LoopSettings& settings_;
  WorkingList list_;
  std::shared_ptr<ResultChannel> channel_;

  template <class Receive>
  auto checked(const Receive& receive) -> decltype(receive()) {
    try {
      return receive();
    } catch (const ResultLost& lost) {
      fail("the worker of `" + std::string((*list_)[lost.run_index()].name) +
           "` failed without a result: " + lost.what());
    }
  }
};

// Joins the worker of a result that has arrived and emits its Finished
// event; answers whether the run goes on.
bool finish(CompletedScenario result, platform::NativeThread thread, const RunOptions& options,
            const EventSink& sink) {
  result.outcome = judge_join(std::move(result.outcome), thread.join());
  const bool stop = options.fail_fast && result.outcome.is_failure();
  sink(event::Finished{std::move(result)});
  return !stop;
}

void run_one_at_a_time(const std::vector<std::size_t>& order, const WorkingList& list, ScenarioStarter& starter,
                       const RunOptions& options, const EventSink& sink) {
  for (const std::size_t run_index : order) {
    sink(event::Starting{&(*list)[run_index]});
    platform::NativeThread thread = starter.start(run_index);
    if (!finish(starter.receive(), std::move(thread), options, sink)) return;
  }
}

struct Deadline {
  std::size_t run_index;
  const ScenarioDescriptor* descriptor;
  Clock::time_point at;
};

void run_in_parallel(const std::vector<std::size_t>& order, const WorkingList& list, ScenarioStarter& starter,
                     const RunOptions& options, const LoopSettings& settings, const EventSink& sink) {
  // Running scenarios by run index, with their worker threads.
  std::unordered_map<std::size_t, platform::NativeThread> running;
  std::deque<Deadline> deadlines;  // in start order, so the earliest is in front
  auto next = order.begin();

  while (next != order.end() || !running.empty()) {
    while (running.size() < settings.worker_count && next != order.end()) {
      const std::size_t run_index = *next++;
      const ScenarioDescriptor* descriptor = &(*list)[run_index];
      const Clock::time_point deadline = Clock::now() + settings.long_running_after;
      sink(event::Starting{descriptor});
      running.emplace(run_index, starter.start(run_index));
      deadlines.push_back({run_index, descriptor, deadline});
    }

    std::optional<CompletedScenario> result;
    while (!result) {
      result = deadlines.empty() ? starter.receive() : starter.receive_until(deadlines.front().at);
      const Clock::time_point now = Clock::now();
      while (!deadlines.empty() && deadlines.front().at <= now) {
        if (running.contains(deadlines.front().run_index)) sink(event::LongRunning{deadlines.front().descriptor});
        deadlines.pop_front();
      }
    }

    auto entry = running.extract(result->run_index);
    if (!finish(std::move(*result), std::move(entry.mapped()), options, sink)) return;
  }
}

}  // namespace

LoopSettings loop_settings(const RunOptions& options) {
  LoopSettings settings;
  settings.worker_count = worker_count(options);
  settings.stack_size = worker_stack_size();
  return settings;
}

void run_scenarios(const RunOptions& options, Registry registry, const EventSink& sink,
                   const LoopSettings& settings) {
  const WorkingList list = std::make_shared<const std::vector<ScenarioDescriptor>>(select_scenarios(options, registry));
  const std::optional<std::uint64_t> seed = run_seed(options);

  std::vector<std::size_t> order;
  if (seed) {
    std::vector<std::string_view> names;
    for (const ScenarioDescriptor& descriptor : *list) names.push_back(descriptor.name);
    order = shuffled_order(names, *seed);
  } else {
    order.resize(list->size());
    std::iota(order.begin(), order.end(), std::size_t{0});
  }

  sink(event::FilteredOut{registry.size() - list->size()});
  sink(event::Planned{list->size(), seed, list});

  ScenarioStarter starter(options, settings, list);
  if (settings.worker_count <= 1) {
    run_one_at_a_time(order, list, starter, options, sink);
  } else {
    run_in_parallel(order, list, starter, options, settings, sink);
  }
}

}  // namespace ssap
