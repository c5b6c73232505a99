/*
 * Answers keyboard queries through ShiftIsDown and KeyIsDown, from one instance made on first use.
 */
#include "ui/framework/keyboard.h"

#include "ui/framework/qt/input_filter.h"

namespace ui {

bool _Keyboard::AsyncShiftKey() const { return ShiftIsDown(); }
bool _Keyboard::AsyncKeyDown(int macKeyCode) const { return KeyIsDown(macKeyCode); }

const _Keyboard& Keyboard() {
  static const _Keyboard keyboard;
  return keyboard;
}

}  // namespace ui
