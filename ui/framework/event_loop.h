#pragma once
// Handing work to the GUI thread, and watching file descriptors from it.

#include <functional>
#include <memory>

namespace ui {

// Runs fn on the GUI thread's event loop, after the handler running now. Callable from any thread.
void PostToEventLoop(std::function<void()> fn);

// While the returned watch lives, onReadable runs on the GUI thread whenever fd is readable.
class FileWatch {
 public:
  virtual ~FileWatch() = default;
};
std::unique_ptr<FileWatch> WatchReadable(int fd, std::function<void()> onReadable);

}  // namespace ui
