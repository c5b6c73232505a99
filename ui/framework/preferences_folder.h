#pragma once
// Any thread.

#include <filesystem>

namespace ui {

// The per-user folder for settings: $XDG_CONFIG_HOME when it is an absolute path, else
// ~/.config. It may not exist yet.
std::filesystem::path PreferencesFolder();

}  // namespace ui
