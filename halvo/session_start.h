// What `halvo plugin-session-start` answers a host: from the hook input, the
// environment's switches and the live registry, the context that goes back
// in the SessionStart envelope.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "halvo/registry.h"

namespace halvo {

struct HookInput {
  std::string source;
  std::optional<std::string> session_id;
  std::optional<std::string> agent_type;
};

// Reads the hook input; throws JsonError when it is not a JSON object with
// a string "source" and, where present, string "session_id" and
// "agent_type".
HookInput parse_hook_input(std::string_view text);

struct Situation {
  // HALVO_HANDOFF_CHILD is "1": this session was handed off by another.
  bool handoff_child = false;
  // HALVO_SESSION_ID, which names the session ahead of the hook input.
  std::optional<std::string> session_id;
  std::vector<LiveEntry> live;
};

// A fresh startup offers the live sessions to pick up (an auto-pick block),
// except for a handoff child and for sessions of the wrapper agent type. A
// cleared session is reoriented towards its own live entry instead; the two
// blocks never meet.
std::string session_start_context(const HookInput& input, const Situation& situation);

// The one-line envelope for the host.
std::string session_start_envelope(std::string_view context);

}  // namespace halvo
