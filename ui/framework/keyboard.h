#pragma once
// The keyboard's state at the moment of the query, whatever key raised the event being
// handled. Keys are named by Mac OS virtual key codes, which name a key by its position:
// 18, 19, 20, 21, 23, 22 are the main row's 1 to 6; 123 left, 124 right, 125 down, 126 up.
// GUI thread only.

namespace ui {

class _Keyboard {
 public:
  bool AsyncShiftKey() const;
  bool AsyncKeyDown(int macKeyCode) const;
};

const _Keyboard& Keyboard();

}  // namespace ui
