#include "ui/picture_cache.h"

namespace melodrome {

namespace {

std::shared_ptr<ui::Picture> pictureCache;
std::shared_ptr<ui::Picture> maskCache;

}  // namespace

std::shared_ptr<ui::Picture> ambersolid48kb() {
  if (pictureCache) return pictureCache;
  pictureCache = ui::OpenPictureResource(kPictureResource);
  const auto mask = mask48();
  // Drawn once, at loading: both windows that show the picture share this one object.
  if (pictureCache && mask) pictureCache->DrawMask(*mask);
  return pictureCache;
}

std::shared_ptr<ui::Picture> mask48() {
  if (!maskCache) maskCache = ui::OpenPictureResource(kMaskResource);
  return maskCache;
}

void ReleasePictures() {
  pictureCache.reset();
  maskCache.reset();
}

}  // namespace melodrome
