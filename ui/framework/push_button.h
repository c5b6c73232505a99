#pragma once
// A push button with a caption. GUI thread only.

#include <functional>
#include <string>

#include "ui/framework/control.h"

namespace ui {

class PushButton : public RectControl {
 public:
  explicit PushButton(Window& owner);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void Push();  // as a click does

  std::function<void(PushButton&)> Action;

 private:
  std::string caption_;
};

}  // namespace ui
