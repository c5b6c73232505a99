#pragma once
// The maker's addresses, fixed when the program is built; the user cannot change them.
// Any thread, once main() has begun.

#include <string>

namespace melodrome {

// The maker's web site: an http address without a trailing slash.
extern const std::string WebSiteURL;
// Where the version files lie: an http address ending with "/"; unless the build names one, the
// root of the web site's server.
extern const std::string UpdateBaseURL;
// The name by which the update messages refer the user to that server; unless the build names
// one, the host of UpdateBaseURL.
extern const std::string UpdateServerName;

}  // namespace melodrome
