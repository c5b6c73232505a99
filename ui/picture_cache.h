#pragma once
// The application's one shared picture and its mask, loaded on first use and kept until
// the end of the run. GUI thread only.

#include <memory>

#include "ui/framework/picture.h"

namespace melodrome {

inline constexpr int kPictureResource = 168;
inline constexpr int kMaskResource = 169;

// The picture with its mask drawn in; none while resource 168 cannot be read.
std::shared_ptr<ui::Picture> ambersolid48kb();
// The mask picture; none while resource 169 cannot be read.
std::shared_ptr<ui::Picture> mask48();

// Empties both caches, the picture's first.
void ReleasePictures();

}  // namespace melodrome
