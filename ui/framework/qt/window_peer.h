#pragma once
// The Qt side of a window: a main window whose central widget is the content area.

#include <QMainWindow>
#include <QWidget>

#include "ui/framework/window.h"

namespace ui {

class FrameWindow final : public QMainWindow {
 public:
  explicit FrameWindow(Window& owner);
  Window& owner() const { return owner_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  Window& owner_;
  int wheelRemainder_ = 0;
};

struct WindowPeer {
  explicit WindowPeer(Window& owner);
  ~WindowPeer();
  void fixSize();

  FrameWindow* frame;
  QWidget* content;
  bool resizeable = false;
  bool minimize = true;
  bool close = true;
  int placement = Window::PlacementDefault;
  bool placed = false;
};

// The framework window a widget belongs to; none for widgets of no framework window.
Window* WindowOf(const QWidget* widget);

}  // namespace ui
