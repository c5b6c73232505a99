#include "shell/settings.h"

namespace melodrome {

const std::string WebSiteURL = MELODROME_WEB_SITE_URL;
const std::string UpdateBaseURL = MELODROME_UPDATE_BASE_URL;
const std::string UpdateServerName = MELODROME_UPDATE_SERVER_NAME;

}  // namespace melodrome
