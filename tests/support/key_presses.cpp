/*
 * Builds Qt key events from a Qt key, an X key code and text, and delivers them synchronously to
 * the window's native frame. HeldKey sends the press in its constructor and the release, with the
 * same fields, in its destructor.
 */
#include "tests/support/key_presses.h"

#include <QApplication>

#include "ui/framework/qt/window_peer.h"

namespace melodrome::testing {

void SendKey(ui::Window& window, QEvent::Type type, int qtKey, quint32 place, const QString& text,
             Qt::KeyboardModifiers modifiers) {
  // `place` goes in as the native scan code; the native virtual key and native modifiers stay 0.
  QKeyEvent event(type, qtKey, modifiers, place, 0, 0, text);
  QApplication::sendEvent(window.peer().frame, &event);
}

HeldKey::HeldKey(ui::Window& window, int qtKey, quint32 place, const QString& text,
                 Qt::KeyboardModifiers modifiers)
    : window_(window), qtKey_(qtKey), place_(place), text_(text), modifiers_(modifiers) {
  SendKey(window_, QEvent::KeyPress, qtKey_, place_, text_, modifiers_);
}

HeldKey::~HeldKey() { SendKey(window_, QEvent::KeyRelease, qtKey_, place_, text_, modifiers_); }

HeldKey HoldShift(ui::Window& window) {
  // Both the press and the release carry ShiftModifier; the text is empty.
  return HeldKey(window, Qt::Key_Shift, 50, {}, Qt::ShiftModifier);
}

}  // namespace melodrome::testing
