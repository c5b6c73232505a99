/*
 * Asks the update server for the product's version file and shows the user a message built from
 * the reply. A test hook may replace the build's server address and name for later checks.
 */
#include "shell/check_for_updates.h"

#include <optional>

#include "app/melodrome_app.h"
#include "shell/settings.h"
#include "shell/update_check_message.h"
#include "ui/framework/http_socket.h"
#include "ui/framework/msg_box.h"

namespace melodrome {

namespace {

struct UpdateServer {
  std::string baseURL;
  std::string name;
};

// While set, this replaces UpdateBaseURL and UpdateServerName for every later check.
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
  // The file's name is the product name with "Version.txt" appended, asked for under the base
  // address.
  const std::string body = socket.Get(baseURL + product + "Version.txt", 3);
  // The status is read after Get and passed on as it is, together with the body, however short.
  const int status = socket.HTTPStatusCode();
  ui::MsgBox(UpdateCheckMessage(product, serverName, ShortVersion(), status, body));
}

}  // namespace melodrome
