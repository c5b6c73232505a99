/*
 * Keeps every registered window in a process-wide vector of class-name and owner pairs, in
 * registration order, so listings run oldest first and a lookup returns the earliest match.
 * Registering appends without checking the name. Discarding moves the owner into a second vector
 * that a posted event-loop task empties.
 */
#include "ui/framework/window_registry.h"

#include <algorithm>

#include "ui/framework/event_loop.h"

namespace ui {

namespace {

struct Entry {
  std::string className;
  std::unique_ptr<Window> window;
};

// The vector is a function-local static, so it is built on first use rather than at static
// initialisation.
std::vector<Entry>& registry() {
  static std::vector<Entry> entries;
  return entries;
}

std::vector<std::unique_ptr<Window>>& discarded() {
  static std::vector<std::unique_ptr<Window>> windows;
  return windows;
}

}  // namespace

Window* RegisteredWindow(const std::string& className) {
  for (auto& entry : registry())
    if (entry.className == className) return entry.window.get();
  return nullptr;
}

void RegisterWindow(const std::string& className, std::unique_ptr<Window> window) {
  registry().push_back({className, std::move(window)});
}

std::vector<Window*> RegisteredWindows() {
  std::vector<Window*> windows;
  for (auto& entry : registry()) windows.push_back(entry.window.get());
  return windows;
}

std::vector<Window*> OpenWindows() {
  std::vector<Window*> windows;
  for (auto& entry : registry())
    if (entry.window->IsOpen()) windows.push_back(entry.window.get());
  return windows;
}

void DiscardWindow(Window& window) {
  auto& entries = registry();
  auto found = std::find_if(entries.begin(), entries.end(),
                            [&](const Entry& e) { return e.window.get() == &window; });
  // A window that is not registered, or was already discarded, is left as it is.
  if (found == entries.end()) return;
  discarded().push_back(std::move(found->window));
  entries.erase(found);
  // The window may be running one of its own handlers right now: destroy it afterwards.
  PostToEventLoop([] { discarded().clear(); });
}

// Both vectors are emptied here without waiting for the event loop.
void ReleaseWindows() {
  registry().clear();
  discarded().clear();
}

}  // namespace ui
