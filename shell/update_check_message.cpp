/*
 * Turns the update server's reply into one of three messages: the file could not be read, a
 * different version exists, or the running one is current.
 */
#include "shell/update_check_message.h"

#include "ui/framework/text.h"

namespace melodrome {

std::string UpdateCheckMessage(const std::string& product, const std::string& serverName,
                               const std::string& currentVersion, int status,
                               const std::string& body) {
  // Trimming lets a file that ends with a line break, such as "1.2\n", match the running version
  // "1.2".
  const std::string version = ui::Trim(body);
  // A 200 reply with a blank body counts as a failure too; when no reply came, the message shows
  // "(0)".
  if (version.empty() || status != 200) {
    return "Could not access the version file on " + serverName +
           " to check for the latest version (" + ui::Str(status) + ").";
  }
  // Any other version counts as newer: version strings are compared, not ordered.
  if (version != currentVersion) {
    return "A newer version of " + product + " is available. Please go to " + serverName +
           " to download the latest version: " + version;
  }
  return "Your version of " + product + " is up to date." + ui::EndOfLine +
         "Current version: " + version;
}

}  // namespace melodrome
