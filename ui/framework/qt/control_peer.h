#pragma once
// The Qt side of a control: its widget, and the filter that turns the widget's mouse
// events into the control's events.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include "ui/framework/control.h"

namespace ui {

class Window;

struct ControlPeer : QObject {
  // The widget is a child of the window's content area and dies with it.
  explicit ControlPeer(QWidget* w);
  void attach(RectControl& control);
  // A child that draws the control in part of its rectangle: presses on it are the control's
  // presses as well, at positions in the control's rectangle.
  void attachInner(QWidget* inner);

  template <class W>
  W* as() const {
    return static_cast<W*>(widget.data());
  }

  QPointer<QWidget> widget;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RectControl* control_ = nullptr;
  QPointer<QWidget> inner_;
  bool pressTaken_ = false;
  int wheelRemainder_ = 0;
};

// The content area of a window, the parent of every control's widget.
QWidget* ContentArea(Window& window);

// Passes an unhandled wheel movement on to the window.
bool RaiseWindowMouseWheel(Window& window, int x, int y, int deltaX, int deltaY);

}  // namespace ui
