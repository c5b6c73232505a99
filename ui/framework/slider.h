#pragma once
// A slider, vertical when taller than wide, with its Minimum at the top. A vertical one draws
// its track at the left of its rectangle; a press anywhere in the rectangle is a press on the
// slider. GUI thread only.

#include <functional>

#include "ui/framework/control.h"

class QSlider;

namespace ui {

class Slider : public RectControl {
 public:
  explicit Slider(Window& owner);

  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  void SetRange(int minimum, int maximum);
  int Value() const { return value_; }
  // Keeps the value within Minimum..Maximum. A set that changes the value raises
  // ValueChanged before it returns; a set to the current value raises nothing.
  void SetValue(int value);
  void SetLineStep(int step);
  void SetPageStep(int step);
  // False: a drag reports its value when the thumb is let go, not while it moves.
  void SetLiveScroll(bool live);

  void SetBounds(int left, int top, int width, int height) override;

  std::function<void(Slider&)> ValueChanged;

 private:
  void showValue();
  QSlider* track_;  // owned by the control's widget, which outlives this object
  int minimum_ = 0, maximum_ = 100, value_ = 0;
};

}  // namespace ui
