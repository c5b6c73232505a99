/*
 * PostToEventLoop queues a function on the QCoreApplication instance. WatchReadable wraps a
 * QSocketNotifier whose activation calls the callback; destroying the returned FileWatch destroys
 * the notifier and stops the calls.
 */
#include "ui/framework/event_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSocketNotifier>

namespace ui {

void PostToEventLoop(std::function<void()> fn) {
  // Queued, so the function runs later even when posted from the GUI thread itself.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

namespace {

class SocketWatch final : public FileWatch {
 public:
  SocketWatch(int fd, std::function<void()> onReadable)
      : notifier_(fd, QSocketNotifier::Read), onReadable_(std::move(onReadable)) {
    // The lambda captures this; the connection ends with notifier_, a member of the same object.
    QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { onReadable_(); });
  }

 private:
  QSocketNotifier notifier_;
  std::function<void()> onReadable_;
};

}  // namespace

std::unique_ptr<FileWatch> WatchReadable(int fd, std::function<void()> onReadable) {
  return std::make_unique<SocketWatch>(fd, std::move(onReadable));
}

}  // namespace ui
