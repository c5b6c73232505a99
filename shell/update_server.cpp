/*
 * Picks absolute addresses apart by plain string search. FindAuthority marks the text between
 * "://" and the first "/", "?" or "#", and ServerRoot and HostName both cut from that span.
 * DeriveUpdateServer uses them to fill any update setting the build leaves empty.
 */
#include "shell/update_server.h"

#include <cstddef>
#include <string_view>

namespace melodrome {

namespace {

constexpr std::string_view kSchemeEnd = "://";

struct Authority {
  std::size_t begin = std::string::npos;  // npos: the address names no server
  std::size_t end = std::string::npos;
};

Authority FindAuthority(const std::string& url) {
  const std::size_t schemeEnd = url.find(kSchemeEnd);
  if (schemeEnd == std::string::npos) return {};
  const std::size_t begin = schemeEnd + kSchemeEnd.size();
  std::size_t end = url.find_first_of("/?#", begin);
  if (end == std::string::npos) end = url.size();
  return {begin, end};
}

}  // namespace

std::string ServerRoot(const std::string& url) {
  const Authority authority = FindAuthority(url);
  if (authority.begin == std::string::npos) return {};
  return url.substr(0, authority.end) + "/";
}

std::string HostName(const std::string& url) {
  const Authority authority = FindAuthority(url);
  if (authority.begin == std::string::npos) return {};
  std::string host = url.substr(authority.begin, authority.end - authority.begin);
  // Everything up to the last "@" is user information and is dropped.
  const std::size_t userEnd = host.rfind('@');
  if (userEnd != std::string::npos) host.erase(0, userEnd + 1);
  // An IPv6 address is bracketed and full of colons; only a colon after it starts the port.
  const std::size_t portSearchFrom = host.starts_with('[') ? host.find(']') : 0;
  if (portSearchFrom != std::string::npos) {
    const std::size_t portStart = host.find(':', portSearchFrom);
    if (portStart != std::string::npos) host.erase(portStart);
  }
  return host;
}

UpdateServerSettings DeriveUpdateServer(const std::string& webSiteURL,
                                        const std::string& configuredBaseURL,
                                        const std::string& configuredServerName) {
  UpdateServerSettings settings;
  settings.baseURL = configuredBaseURL.empty() ? ServerRoot(webSiteURL) : configuredBaseURL;
  // The name comes from settings.baseURL, so a configured base address names its own host, not the
  // web site's.
  settings.serverName =
      configuredServerName.empty() ? HostName(settings.baseURL) : configuredServerName;
  return settings;
}

}  // namespace melodrome
