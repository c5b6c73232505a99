#pragma once
// The registry of single-instance windows, keyed by class name. A window is registered
// before its Open event runs and leaves the registry when it closes. GUI thread only.

#include <memory>
#include <string>
#include <vector>

#include "ui/framework/window.h"

namespace ui {

Window* RegisteredWindow(const std::string& className);
void RegisterWindow(const std::string& className, std::unique_ptr<Window> window);
// Every registered window, oldest first, also those still opening.
std::vector<Window*> RegisteredWindows();
// Open windows, oldest first.
std::vector<Window*> OpenWindows();

// Raises the window's construction events in order and shows it when its design says visible.
void BuildWindow(Window& window);

// The registered window of that class, or a new one built in full.
template <class W>
W& ImplicitInstance(const std::string& className) {
  if (Window* existing = RegisteredWindow(className)) return static_cast<W&>(*existing);
  auto created = std::make_unique<W>();
  W& window = *created;
  RegisterWindow(className, std::move(created));
  BuildWindow(window);
  return window;
}

// Closes the window for the quit: CancelClose with true, then Close. False when the window
// cancels the quit. A window still opening is dropped without either.
bool CloseForQuit(Window& window);

// Takes the window out of the registry; it is destroyed once the handler running now has returned.
void DiscardWindow(Window& window);
// Destroys every window, open or discarded; for the end of the run.
void ReleaseWindows();

}  // namespace ui
