/*
 * Fixes the maker's addresses from build-time macros when the program starts, deriving the update
 * server's address and name from the web site when the build leaves them empty.
 */
#include "shell/settings.h"

#include "shell/update_server.h"

namespace melodrome {

namespace {

// Defined above the two strings that read it: statics in one file are initialised in order of
// definition.
const UpdateServerSettings kUpdateServer = DeriveUpdateServer(
    MELODROME_WEB_SITE_URL, MELODROME_UPDATE_BASE_URL, MELODROME_UPDATE_SERVER_NAME);

}  // namespace

const std::string WebSiteURL = MELODROME_WEB_SITE_URL;
const std::string UpdateBaseURL = kUpdateServer.baseURL;
const std::string UpdateServerName = kUpdateServer.serverName;

}  // namespace melodrome
