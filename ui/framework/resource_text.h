#pragma once
// Texts compiled into the program's resources. GUI thread only.

#include <string>

namespace ui {

// The text resource of that name, exactly as stored; "" when there is none.
std::string ResourceText(const std::string& name);

}  // namespace ui
