#pragma once
// A window: its design values, its controls, the menu handlers registered on it, and the
// window events a subclass handles by overriding the hooks below. Windows are built
// through the registry (window_registry.h), which raises Layout, CreateControls,
// AddMenuHandlers, the controls' Open and then Event_Open. GUI thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/framework/color.h"
#include "ui/framework/control.h"

namespace ui {

class MenuBar;
struct WindowPeer;

class Window {
 public:
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Design values.
  std::string Title() const;
  void SetTitle(const std::string& title);
  // The content area's size; a menu bar sits above it and does not shrink it.
  int Width() const;
  int Height() const;
  void SetSize(int width, int height);
  void SetHeight(int height) { SetSize(Width(), height); }
  void SetBackColor(Color color);
  // Frame buttons: resizing and maximising, minimising, closing.
  void SetFrameButtons(bool resizeable, bool minimize, bool close);
  bool MinimizeButton() const;
  bool MaximizeButton() const;
  bool Resizeable() const;
  enum Placement { PlacementDefault = 0, PlacementMainScreen = 2 };
  void SetPlacement(int placement);
  ui::MenuBar* MenuBar() const { return menuBar_; }
  void SetMenuBar(ui::MenuBar& bar);

  // Shown or hidden, without closing.
  bool Visible() const;
  void SetVisible(bool visible);
  // A shown window comes in front of the other applications' windows.
  void BringToFront();
  // Shows the window in front; waits, with the other windows taking no input, until it closes.
  void ShowModal();
  // As the user's close: CancelClose, then Close, then the window is gone.
  void Close();
  bool IsOpen() const { return opened_ && !closed_; }

  // Controls, in creation order.
  template <class Control, class... Args>
  Control& AddControl(const std::string& name, Args&&... args) {
    auto control = std::make_unique<Control>(*this, std::forward<Args>(args)...);
    Control& added = *control;
    adopt(name, std::move(control));
    return added;
  }
  int ControlCount() const { return static_cast<int>(controls_.size()); }
  RectControl& Control(int position) const { return *controls_.at(static_cast<std::size_t>(position)); }

  using MenuHandler = std::function<bool()>;
  void _AddMenuHandler(const std::string& itemName, MenuHandler handler);
  // Runs the handler registered under that name: none registered gives false.
  bool HandleMenuItem(const std::string& itemName);
  bool HasMenuHandler(const std::string& itemName) const { return menuHandlers_.count(itemName) != 0; }

  // Window events: override the ones the window handles.
  virtual void Layout() {}
  virtual void CreateControls() {}
  virtual void AddMenuHandlers() {}
  virtual void Event_Open() {}
  virtual void Event_Close() {}
  // appQuitting: the application is quitting. True cancels the close.
  virtual bool Event_CancelClose(bool appQuitting);
  // The typed character; false passes the key on.
  virtual bool Event_KeyDown(const std::string& key);
  // deltaY > 0 scrolls down; false passes the movement on.
  virtual bool Event_MouseWheel(int x, int y, int deltaX, int deltaY);

  WindowPeer& peer() const { return *peer_; }

 protected:
  Window();

 private:
  friend void BuildWindow(Window& window);
  friend bool CloseForQuit(Window& window);
  friend struct WindowPeer;
  friend class FrameWindow;
  void adopt(const std::string& name, std::unique_ptr<RectControl> control);
  void finishClose();
  bool userClose();

  std::unique_ptr<WindowPeer> peer_;
  std::vector<std::unique_ptr<RectControl>> controls_;
  std::map<std::string, MenuHandler> menuHandlers_;
  ui::MenuBar* menuBar_ = nullptr;
  bool designVisible_ = true;
  bool opened_ = false;
  bool closed_ = false;
};

}  // namespace ui
