#include "ui/framework/qt/input_filter.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include "ui/framework/qt/window_peer.h"

namespace ui {

namespace {

std::set<int> keysDown;
bool shiftDown = false;
// The window system's press being passed on to the parents of the widget that acted on it.
const QEvent* passingOn = nullptr;

// X keyboard key codes (evdev + 8), as X11 and Wayland report them: they name the key's
// place, whatever character the layout gives it.
int macCodeOfPlace(quint32 scanCode) {
  switch (scanCode) {
    case 10: return 18;  // 1
    case 11: return 19;  // 2
    case 12: return 20;  // 3
    case 13: return 21;  // 4
    case 14: return 23;  // 5
    case 15: return 22;  // 6
    default: return -1;
  }
}

int macCode(const QKeyEvent& key) {
  const bool keypad = key.modifiers().testFlag(Qt::KeypadModifier);
  switch (key.key()) {
    case Qt::Key_Left: return keypad ? -1 : 123;
    case Qt::Key_Right: return keypad ? -1 : 124;
    case Qt::Key_Down: return keypad ? -1 : 125;
    case Qt::Key_Up: return keypad ? -1 : 126;
    default: break;
  }
  if (key.nativeScanCode() != 0) return macCodeOfPlace(key.nativeScanCode());
  // Platforms without key codes (the offscreen one): the digit keys by their characters.
  if (keypad || key.key() < Qt::Key_1 || key.key() > Qt::Key_6) return -1;
  static const int digitCodes[] = {18, 19, 20, 21, 23, 22};
  return digitCodes[key.key() - Qt::Key_1];
}

// Modifier and lock keys change what other keys do; pressed alone they are no key press of
// their own, as a held arrow or digit would otherwise act once more.
bool isModifier(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
      return true;
    default:
      return false;
  }
}

void track(const QKeyEvent& key, bool down) {
  if (key.isAutoRepeat()) return;
  if (key.key() == Qt::Key_Shift) shiftDown = down;
  const int code = macCode(key);
  if (code < 0) return;
  if (down)
    keysDown.insert(code);
  else
    keysDown.erase(code);
}

}  // namespace

InputFilter::InputFilter() = default;
InputFilter::~InputFilter() = default;

bool InputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto& key = *static_cast<QKeyEvent*>(event);
      if (!watched->isWidgetType()) return false;
      track(key, true);
      // Qt hands a press to a first widget and then to its parents while they ignore it:
      // act on it once, where it arrives first. A press from the window system arrives first
      // at the focus widget, and Qt clears its spontaneous mark before passing it on; a
      // press the program sends itself is taken where it reaches the window.
      auto* widget = static_cast<QWidget*>(watched);
      if (event->spontaneous()) {
        passingOn = event;
      } else {
        if (event == passingOn || widget != widget->window()) return false;
        passingOn = nullptr;
      }
      if (isModifier(key.key())) return false;
      Window* window = WindowOf(widget);
      if (window == nullptr || !window->IsOpen()) return false;
      return window->Event_KeyDown(key.text().toStdString());
    }
    case QEvent::KeyRelease:
      passingOn = nullptr;
      if (watched->isWidgetType()) track(*static_cast<QKeyEvent*>(event), false);
      return false;
    case QEvent::ApplicationDeactivate:
      // Releases are not seen while another application has the keyboard.
      keysDown.clear();
      shiftDown = false;
      return false;
    default:
      return false;
  }
}

bool KeyIsDown(int macKeyCode) { return keysDown.count(macKeyCode) != 0; }

bool ShiftIsDown() {
  return shiftDown || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace ui
