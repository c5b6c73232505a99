#pragma once
// A picture area. GUI thread only.

#include <memory>

#include "ui/framework/control.h"
#include "ui/framework/picture.h"

namespace ui {

class Canvas : public RectControl {
 public:
  explicit Canvas(Window& owner);

  const std::shared_ptr<Picture>& Backdrop() const { return backdrop_; }
  // Drawn at the top-left corner; none leaves the area empty.
  void SetBackdrop(std::shared_ptr<Picture> picture);

 private:
  std::shared_ptr<Picture> backdrop_;
};

}  // namespace ui
