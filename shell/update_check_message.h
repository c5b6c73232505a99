#pragma once
// What the update check tells the user about the update server's reply. The reply is whatever
// the server (or anything between) sent. Any thread.

#include <string>

namespace melodrome {

// The status code is the reply's (0 when none came); the body is as it arrived, blanks and
// line ends around the version included.
std::string UpdateCheckMessage(const std::string& product, const std::string& serverName,
                               const std::string& currentVersion, int status,
                               const std::string& body);

}  // namespace melodrome
