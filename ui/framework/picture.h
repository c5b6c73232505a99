#pragma once
// Pictures from the application's resources. GUI thread only.

#include <memory>
#include <string>

#include "ui/framework/color.h"

namespace ui {

class Picture {
 public:
  struct Pixel {
    Color color;
    int alpha = 255;
  };

  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int Width() const;
  int Height() const;
  Pixel PixelAt(int x, int y) const;

  // Makes the mask picture this picture's mask plane, drawn at (0, 0) at its own size:
  // black in the mask is opaque, white transparent, greys in between.
  void DrawMask(const Picture& mask);

  struct Image;
  explicit Picture(std::unique_ptr<Image> image);
  const Image& image() const { return *image_; }

 private:
  std::unique_ptr<Image> image_;
};

// Reads picture resource `id`; none when it is missing or unreadable. Every call reads anew.
std::shared_ptr<Picture> OpenPictureResource(int id);

// Where picture resources are looked up: the pictures compiled into the program unless a
// folder is named here (tests use this to take resources away).
void SetPictureResourceFolder(const std::string& folder);

}  // namespace ui
