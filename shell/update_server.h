#pragma once
// Where the update check asks and how its messages name that server, worked out from the maker's
// web site unless the build names them. Pure functions; any thread.

#include <string>

namespace melodrome {

// "scheme://authority/" of an absolute address: the root of the server it names. Empty when the
// address has no "://".
std::string ServerRoot(const std::string& url);

// The host of an absolute address, without user, port or path. Empty when the address has no "://".
std::string HostName(const std::string& url);

struct UpdateServerSettings {
  std::string baseURL;     // ends with "/"
  std::string serverName;  // shown to the user in the update messages
};

// An empty configured value takes its default: the base address is the root of the web site's
// server, and the server's name is the host of the base address (the configured one, if any).
UpdateServerSettings DeriveUpdateServer(const std::string& webSiteURL,
                                        const std::string& configuredBaseURL,
                                        const std::string& configuredServerName);

}  // namespace melodrome
