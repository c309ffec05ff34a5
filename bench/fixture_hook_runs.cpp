// The four hook runs of a default run through the runner's own fixtures
// (SandboxHome, HookCommand and its I/O threads, the live registry entry)
// with nothing of the runner frame around them: between hook_runs_floor and
// a default run in compare_default_run.sh, it tells the fixtures' share of
// the difference from the frame's.
#include "fixtures/hook_command.h"
#include "fixtures/live_registry_entry.h"
#include "fixtures/payloads.h"
#include "fixtures/sandbox_home.h"

int main() {
  {
    const ssap::SandboxHome home = ssap::SandboxHome::create();
    ssap::plant_live_halvo(home.path(), "phase33-test-clear", ssap::FIXED_SESSION_ID);
    ssap::hook_command(home.path())
        .set_env("HALVO_SESSION_ID", ssap::FIXED_SESSION_ID)
        .set_env("ZOR_TRAMPOLINE_GUARD", "1")
        .set_stdin(ssap::clear_payload())
        .run();
  }
  {
    const ssap::SandboxHome home = ssap::SandboxHome::create();
    ssap::hook_command(home.path()).set_stdin(ssap::STARTUP_PAYLOAD).run();
  }
  {
    const ssap::SandboxHome home = ssap::SandboxHome::create();
    ssap::hook_command(home.path()).set_stdin(ssap::WRAPPER_PAYLOAD).run();
  }
  {
    const ssap::SandboxHome home = ssap::SandboxHome::create();
    ssap::hook_command(home.path()).set_env("HALVO_HANDOFF_CHILD", "1").set_stdin(ssap::STARTUP_PAYLOAD).run();
  }
  return 0;
}
