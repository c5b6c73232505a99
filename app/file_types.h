#pragma once
// The program's one declared file type, registered for the whole run. GUI thread only.

#include <memory>

#include "ui/framework/file_type.h"

namespace melodrome::FileTypes {

extern std::unique_ptr<ui::FileType> pText;

// Creates the type, sets its four values and registers it once.
void _Initialize();
// Releases the type, which withdraws its registration.
void Release();

}  // namespace melodrome::FileTypes
