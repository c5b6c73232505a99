#pragma once
// A text field, one line or many. GUI thread only.

#include <string>

#include "ui/framework/color.h"
#include "ui/framework/control.h"

namespace ui {

class EditField : public RectControl {
 public:
  // A multi-line field scrolls vertically and wraps long lines.
  EditField(Window& owner, bool multiline);

  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const;
  void SetReadOnly(bool readOnly);
  void SetTextSize(int pixels);  // a height in pixels; 0: the system's standard size
  void SetColors(Color text, Color background);

 private:
  bool multiline_;
};

}  // namespace ui
