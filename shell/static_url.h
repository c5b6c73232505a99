#pragma once
// A label that looks and acts like a web link: blue and underlined, magenta while the pointer
// is over it, red while the button is held on it; a click opens its address in the default
// browser. GUI thread only.

#include <functional>
#include <string>

#include "ui/framework/static_text.h"

namespace melodrome {

// The label handles the control's Open and mouse events itself; owners wire its own Open below.
class StaticURL : public ui::StaticText {
 public:
  explicit StaticURL(ui::Window& owner);

  // Opened on a click; while empty, the caption is opened instead.
  std::string URL;

  // The label's own open event, which its owner sees in place of the control's: raised once the
  // label has taken its link look, so the owner can still change caption, address or colour.
  std::function<void(StaticURL&)> Open;

 private:
  void Event_MouseUp(int x, int y);
  bool Event_MouseDown(int x, int y);
  void Event_MouseExit();
  void Event_MouseEnter();
  void Event_Open();
};

}  // namespace melodrome
