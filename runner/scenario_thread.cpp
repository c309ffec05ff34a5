/*
 * Runs a body on its own thread inside the starter's capture and passes its abnormal end back
 * through a heap flag, which stays valid when the ScenarioThread is moved.
 */
#include "runner/scenario_thread.h"

#include "runner/capture.h"
#include "runner/abnormal_end.h"

namespace ssap {

ScenarioThread::ScenarioThread(std::function<void()> body, SourceLocation started_at)
    : ended_abnormally_(std::make_shared<bool>(false)) {
  thread_ = std::thread([capture = share_current_capture(), body = std::move(body), started_at,
                         ended_abnormally = ended_abnormally_] {
    const CaptureScope scope(capture);
    *ended_abnormally = run_guarded(body, started_at).is_abnormal();
  });
}

ScenarioThread::~ScenarioThread() {
  if (thread_.joinable()) thread_.join();
}

bool ScenarioThread::join() {
  thread_.join();
  // Read only after the join, which orders the thread's write before it.
  return *ended_abnormally_;
}

}  // namespace ssap
