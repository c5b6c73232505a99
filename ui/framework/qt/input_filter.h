#pragma once
// Sees every key event of the application first: keeps the key state that Keyboard()
// answers from, and raises the framework window's KeyDown.

#include <QObject>
#include <set>

namespace ui {

class InputFilter final : public QObject {
 public:
  InputFilter();
  ~InputFilter() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Mac OS virtual key codes of the keys that are down now; Shift as the Shift key's state.
bool KeyIsDown(int macKeyCode);
bool ShiftIsDown();

}  // namespace ui
