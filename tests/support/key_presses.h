#pragma once
// Key presses and releases sent to a window as the window system delivers them, each key
// named by its X key code (its place on the keyboard) and the character it types.

#include <QKeyEvent>
#include <QString>

#include "ui/framework/window.h"

namespace melodrome::testing {

// X key codes of the main row's 1 to 6.
inline constexpr quint32 kPlaceOfDigit[] = {0, 10, 11, 12, 13, 14, 15};

void SendKey(ui::Window& window, QEvent::Type type, int qtKey, quint32 place = 0,
             const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Holds a key down while it lives.
class HeldKey {
 public:
  HeldKey(ui::Window& window, int qtKey, quint32 place = 0, const QString& text = {},
          Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  ~HeldKey();
  HeldKey(const HeldKey&) = delete;
  HeldKey& operator=(const HeldKey&) = delete;

 private:
  ui::Window& window_;
  int qtKey_;
  quint32 place_;
  QString text_;
  Qt::KeyboardModifiers modifiers_;
};

// The left Shift key held down. Qt flips the Shift bit of a Shift key's own events, so both
// of them carry it: the application's modifier state is clean again after the release.
HeldKey HoldShift(ui::Window& window);

}  // namespace melodrome::testing
