#include "shell/check_for_updates.h"

#include <optional>

#include "app/melodrome_app.h"
#include "shell/settings.h"
#include "ui/framework/http_socket.h"
#include "ui/framework/msg_box.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

struct UpdateServer {
  std::string baseURL;
  std::string name;
};

std::optional<UpdateServer> serverForTests;

}  // namespace

void SetUpdateServerForTests(const std::string& baseURL, const std::string& serverName) {
  if (baseURL.empty())
    serverForTests.reset();
  else
    serverForTests = UpdateServer{baseURL, serverName};
}

void Melodrome::CheckForUpdates(const std::string& product) {
  const std::string& baseURL = serverForTests ? serverForTests->baseURL : UpdateBaseURL;
  const std::string& serverName = serverForTests ? serverForTests->name : UpdateServerName;

  ui::HTTPSocket socket;
  const std::string body = ui::Trim(socket.Get(baseURL + product + "Version.txt", 3));
  const int status = socket.HTTPStatusCode();

  if (body.empty() || status != 200) {
    ui::MsgBox("Could not access the version file on " + serverName +
               " to check for the latest version (" + ui::Str(status) + ").");
    return;
  }
  // Any other version counts as newer: version strings are compared, not ordered.
  if (body != ShortVersion()) {
    ui::MsgBox("A newer version of " + product + " is available. Please go to " + serverName +
               " to download the latest version: " + body);
  } else {
    ui::MsgBox("Your version of " + product + " is up to date." + ui::EndOfLine +
               "Current version: " + body);
  }
}

}  // namespace melodrome
