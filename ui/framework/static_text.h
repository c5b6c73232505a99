/*
 * The label control, whose getters answer from stored fields rather than from the Qt widget.
 */
#pragma once
// A label. GUI thread only.

#include <string>

#include "ui/framework/color.h"
#include "ui/framework/control.h"

namespace ui {

class StaticText : public RectControl {
 public:
  enum Align { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

  explicit StaticText(Window& owner);

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  Color TextColor() const { return textColor_; }
  void SetTextColor(Color color);
  int TextAlign() const { return align_; }
  void SetTextAlign(int align);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool multiline);
  // A height in pixels; 0 is the system's standard size.
  int TextSize() const { return textSize_; }
  void SetTextSize(int pixels);
  bool Bold() const { return bold_; }
  void SetBold(bool bold);
  bool Underline() const { return underline_; }
  void SetUnderline(bool underline);

 private:
  void applyFont();
  std::string text_;
  // Value-initialized. The widget keeps its own palette's text colour until SetTextColor is first
  // called.
  Color textColor_{};
  // Meant to hold one of the Align values, but SetTextAlign stores whatever integer it is given.
  int align_ = AlignLeft;
  bool multiline_ = false;
  int textSize_ = 0;
  bool bold_ = false;
  bool underline_ = false;
};

}  // namespace ui
