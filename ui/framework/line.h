#pragma once
// A straight line between two points of the content area. GUI thread only.

#include "ui/framework/color.h"
#include "ui/framework/control.h"

namespace ui {

class Line : public RectControl {
 public:
  explicit Line(Window& owner);

  // Also sets the control's bounds: from the nearer corner, |X2 - X1| wide, |Y2 - Y1| high.
  void SetPoints(int x1, int y1, int x2, int y2);
  int X1() const { return x1_; }
  int Y1() const { return y1_; }
  int X2() const { return x2_; }
  int Y2() const { return y2_; }
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int width);
  Color LineColor() const { return color_; }
  void SetLineColor(Color color);

  void SetBounds(int left, int top, int width, int height) override;

 private:
  int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  int borderWidth_ = 1;
  Color color_{};
};

}  // namespace ui
