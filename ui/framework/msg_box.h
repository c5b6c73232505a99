#pragma once
// GUI thread only.

#include <string>

namespace ui {

// A modal message box with the text and an OK button; returns when the user has dismissed it.
void MsgBox(const std::string& text);

}  // namespace ui
