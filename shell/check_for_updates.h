#pragma once
// Where the update check (Melodrome::CheckForUpdates) asks. GUI thread only.

#include <string>

namespace melodrome {

// For tests only, never called by the program: later checks ask baseURL (ending with "/") and
// name serverName in their messages. An empty baseURL brings back the build's update server.
void SetUpdateServerForTests(const std::string& baseURL, const std::string& serverName);

}  // namespace melodrome
