/*
 * Finds the settings folder from XDG_CONFIG_HOME, falling back to .config under the home folder.
 */
#include "ui/framework/preferences_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace ui {

namespace {

std::filesystem::path homeFolder() {
  // An empty HOME counts as unset; the password database comes next, then the root folder.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* user = ::getpwuid(::getuid()); user != nullptr && user->pw_dir != nullptr)
    return user->pw_dir;
  return "/";
}

}  // namespace

std::filesystem::path PreferencesFolder() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr) {
    const std::filesystem::path folder(config);
    // A relative XDG_CONFIG_HOME, including an empty one, is ignored.
    if (folder.is_absolute()) return folder;
  }
  return homeFolder() / ".config";
}

}  // namespace ui
