#pragma once
// GUI thread only.

#include <string>

namespace ui {

// Hands the address to the desktop's handler to open in the default browser. Nothing is
// reported; no shell is involved.
void ShowURL(const std::string& address);

}  // namespace ui
