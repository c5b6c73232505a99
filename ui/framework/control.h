#pragma once
// The base of every control: a rectangle in its window's content area, with the events
// every control can raise. Handlers are wired by the owning window; each receives the
// control that raised the event first. GUI thread only.

#include <functional>
#include <memory>
#include <string>

namespace ui {

class Window;
struct ControlPeer;

class RectControl {
 public:
  virtual ~RectControl();
  RectControl(const RectControl&) = delete;
  RectControl& operator=(const RectControl&) = delete;

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 unless the control is an element of a control array
  void SetIndex(int index) { index_ = index; }
  Window& Owner() const { return owner_; }

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetLeft(int left) { SetBounds(left, top_, width_, height_); }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  virtual void SetBounds(int left, int top, int width, int height);

  bool Visible() const;
  void SetVisible(bool visible);
  bool Enabled() const;
  const std::string& HelpTag() const { return helpTag_; }
  void SetHelpTag(const std::string& tip);
  bool AcceptFocus() const;
  void SetAcceptFocus(bool accept);

  // Raised once, after the window has created all of its controls.
  std::function<void(RectControl&)> Open;
  // True takes the press: the release then comes to MouseUp. False lets the control act as usual.
  std::function<bool(RectControl&, int x, int y)> MouseDown;
  std::function<void(RectControl&, int x, int y)> MouseUp;
  std::function<void(RectControl&)> MouseEnter;
  std::function<void(RectControl&)> MouseExit;
  // deltaY > 0 scrolls down. False passes the movement on to the window.
  std::function<bool(RectControl&, int x, int y, int deltaX, int deltaY)> MouseWheel;

  ControlPeer& peer() const { return *peer_; }

 protected:
  RectControl(Window& owner, std::unique_ptr<ControlPeer> peer);

 private:
  friend class Window;
  Window& owner_;
  std::unique_ptr<ControlPeer> peer_;
  std::string name_;
  int index_ = -1;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  std::string helpTag_;
};

}  // namespace ui
