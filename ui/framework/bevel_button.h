#pragma once
// A square button that can show itself pressed. GUI thread only.

#include <functional>
#include <string>

#include "ui/framework/control.h"

namespace ui {

class BevelButton : public RectControl {
 public:
  explicit BevelButton(Window& owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Bold() const { return bold_; }
  void SetBold(bool bold);
  // True shows the button pressed.
  bool Value() const;
  void SetValue(bool pressed);

  // Raised by a click, after the click has toggled the pressed state.
  std::function<void(BevelButton&)> Action;

 private:
  std::string caption_;
  bool bold_ = false;
};

}  // namespace ui
