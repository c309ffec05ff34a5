// The registry of live halvo sessions in a home directory: under
// `halvonest`, one directory per entry, named by its halvo id, holding a
// "ready" marker and an "info.json" record.
#pragma once

#include <string>
#include <vector>

namespace halvo {

struct LiveEntry {
  std::string halvo_id;
  std::string session_id;
  std::string mode;
  std::string pid;
};

// The entries whose marker is present and whose record says state "live",
// ordered by halvo id. A missing registry, and entries whose record cannot
// be read, count as none.
std::vector<LiveEntry> live_entries(const std::string& home);

}  // namespace halvo
