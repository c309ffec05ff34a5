/*
 * Decides which context a starting session receives and wraps it in JSON. parse_hook_input checks
 * the host's text, session_start_context picks a block from the result and the Situation, and
 * session_start_envelope encodes it. An empty string stands for "nothing to say" and still goes
 * out in a full envelope.
 */
#include "halvo/session_start.h"

#include "halvo/json_value.h"

namespace halvo {

namespace {

constexpr std::string_view WRAPPER_AGENT_TYPE = "mendrel";

std::string describe(const LiveEntry& entry) {
  std::string text = entry.halvo_id + " (session " + entry.session_id + ", mode " + entry.mode;
  if (!entry.pid.empty()) text += ", pid " + entry.pid;
  return text + ")";
}

std::string auto_pick_block(const std::vector<LiveEntry>& live) {
  std::string block = "<zor-live-auto-pick>\n";
  if (live.empty()) {
    block += "No live halvo sessions to pick up.\n";
  } else {
    block += "Live halvo sessions you can pick up:\n";
    for (const LiveEntry& entry : live) block += "- " + describe(entry) + "\n";
  }
  return block + "</zor-live-auto-pick>";
}

std::string reorientation_block(const Situation& situation, const std::optional<std::string>& input_session) {
  // The environment's session replaces the input's altogether: if it matches no live entry, the
  // input's is not tried.
  const std::optional<std::string>& session = situation.session_id ? situation.session_id : input_session;
  if (!session) return "";
  for (const LiveEntry& entry : situation.live) {
    if (entry.session_id == *session) {
      return "<zor-reorientation>\nThis session was cleared; its live halvo session " + describe(entry) +
             " keeps running.\n</zor-reorientation>";
    }
  }
  return "";
}

}  // namespace

HookInput parse_hook_input(std::string_view text) {
  const JsonValue value = JsonValue::parse(text);
  if (!value.is_object()) throw JsonError("the hook input must be a JSON object");
  HookInput input;
  const std::optional<std::string> source = value.string_member("source");
  if (!source) throw JsonError("the hook input lacks \"source\"");
  input.source = *source;
  input.session_id = value.string_member("session_id");
  input.agent_type = value.string_member("agent_type");
  return input;
}

std::string session_start_context(const HookInput& input, const Situation& situation) {
  // Tested ahead of the exclusions below, so a cleared handoff child or wrapper session is still
  // reoriented.
  if (input.source == "clear") return reorientation_block(situation, input.session_id);
  // An absent agent_type never equals the wrapper's, so it does not stop the block.
  if (input.source != "startup" || situation.handoff_child || input.agent_type == WRAPPER_AGENT_TYPE) return "";
  return auto_pick_block(situation.live);
}

std::string session_start_envelope(std::string_view context) {
  // json_string escapes the line breaks inside the blocks, which keeps the envelope on one line;
  // the final "}}" closes the inner and the outer object.
  return R"({"hookSpecificOutput":{"hookEventName":"SessionStart","additionalContext":)" + json_string(context) +
         "}}\n";
}

}  // namespace halvo
