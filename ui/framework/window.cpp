#include "ui/framework/window.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWheelEvent>

#include "ui/framework/application.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/desktop_title.h"
#include "ui/framework/qt/menu_builder.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/window_registry.h"

namespace ui {

FrameWindow::FrameWindow(Window& owner) : owner_(owner) {}

void FrameWindow::closeEvent(QCloseEvent* event) {
  if (owner_.userClose())
    event->accept();
  else
    event->ignore();
}

void FrameWindow::wheelEvent(QWheelEvent* event) {
  wheelRemainder_ -= event->angleDelta().y();
  const int rows = wheelRemainder_ / 120;
  wheelRemainder_ %= 120;
  if (rows != 0) {
    const QPoint p = owner_.peer().content->mapFrom(this, event->position().toPoint());
    owner_.Event_MouseWheel(p.x(), p.y(), 0, rows);
  }
  event->accept();
}

WindowPeer::WindowPeer(Window& owner) : frame(new FrameWindow(owner)), content(new QWidget) {
  frame->setCentralWidget(content);
  frame->setAttribute(Qt::WA_DeleteOnClose, false);
  content->setAutoFillBackground(true);
}

WindowPeer::~WindowPeer() { delete frame; }

void WindowPeer::fixSize() {
  Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  if (minimize) flags |= Qt::WindowMinimizeButtonHint;
  if (close) flags |= Qt::WindowCloseButtonHint;
  if (resizeable) flags |= Qt::WindowMaximizeButtonHint;
  flags |= Qt::CustomizeWindowHint;
  frame->setWindowFlags(flags);
  if (resizeable) {
    frame->setMinimumSize(0, 0);
    frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  } else {
    // The content area keeps its size; the menu bar, where there is one, is added above it.
    frame->setFixedSize(frame->sizeHint());
  }
}

Window* WindowOf(const QWidget* widget) {
  if (widget == nullptr) return nullptr;
  auto* frame = dynamic_cast<const FrameWindow*>(widget->window());
  return frame ? &frame->owner() : nullptr;
}

QWidget* ContentArea(Window& window) { return window.peer().content; }

bool RaiseWindowMouseWheel(Window& window, int x, int y, int deltaX, int deltaY) {
  return window.Event_MouseWheel(x, y, deltaX, deltaY);
}

Window::Window() : peer_(std::make_unique<WindowPeer>(*this)) {}

Window::~Window() {
  // Controls let go of their widgets first; the frame then deletes every widget.
  controls_.clear();
}

std::string Window::Title() const { return peer_->frame->windowTitle().toStdString(); }
void Window::SetTitle(const std::string& title) {
  peer_->frame->setWindowTitle(QString::fromStdString(title));
  KeepEmptyTitleEmpty(*peer_->frame);
}

int Window::Width() const { return peer_->content->width(); }
int Window::Height() const { return peer_->content->height(); }

void Window::SetSize(int width, int height) {
  peer_->content->setFixedSize(width, height);
  peer_->frame->adjustSize();
  peer_->fixSize();
}

void Window::SetBackColor(Color color) {
  QPalette palette = peer_->content->palette();
  palette.setColor(QPalette::Window, QColor(color.red, color.green, color.blue));
  peer_->content->setPalette(palette);
}

void Window::SetFrameButtons(bool resizeable, bool minimize, bool close) {
  peer_->resizeable = resizeable;
  peer_->minimize = minimize;
  peer_->close = close;
  peer_->fixSize();
}

bool Window::MinimizeButton() const { return peer_->minimize; }
bool Window::MaximizeButton() const { return peer_->resizeable; }
bool Window::Resizeable() const { return peer_->resizeable; }

void Window::SetPlacement(int placement) { peer_->placement = placement; }

void Window::SetMenuBar(ui::MenuBar& bar) {
  menuBar_ = &bar;
  peer_->frame->setMenuBar(BuildQtMenuBar(bar, peer_->frame));
  peer_->fixSize();
}

bool Window::Visible() const { return peer_->frame->isVisible(); }

void Window::SetVisible(bool visible) {
  designVisible_ = visible;
  if (!opened_ || closed_) return;
  FrameWindow* frame = peer_->frame;
  if (!visible) {
    frame->hide();
    return;
  }
  if (!peer_->placed && peer_->placement == PlacementMainScreen) {
    if (QScreen* screen = QGuiApplication::primaryScreen())
      frame->move(screen->availableGeometry().center() - frame->rect().center());
  }
  peer_->placed = true;
  // Showing a window that shows already changes nothing: it must not jump over the others.
  if (frame->isVisible() && !frame->isMinimized()) return;
  if (frame->isMinimized()) frame->showNormal();
  frame->show();
  // Showing creates the native window, and with it the title that the window system gets.
  KeepEmptyTitleEmpty(*frame);
  frame->raise();
  frame->activateWindow();
}

void Window::BringToFront() {
  if (!IsOpen() || !peer_->frame->isVisible()) return;
  if (peer_->frame->isMinimized()) peer_->frame->showNormal();
  peer_->frame->raise();
  peer_->frame->activateWindow();
}

void Window::ShowModal() {
  if (!IsOpen()) return;
  QPointer<FrameWindow> frame = peer_->frame;
  // Qt takes a change of modality only from a hidden window, and a built window is shown already.
  if (frame->windowModality() != Qt::ApplicationModal) {
    frame->hide();
    frame->setWindowModality(Qt::ApplicationModal);
  }
  SetVisible(true);
  QEventLoop wait;
  QObject::connect(frame, &QObject::destroyed, &wait, &QEventLoop::quit);
  // The window object itself goes once the event loop is back; closing is what ends the wait.
  while (frame && frame->isVisible() && IsOpen()) wait.processEvents(QEventLoop::WaitForMoreEvents);
}

void Window::Close() { userClose(); }

bool Window::userClose() {
  if (!IsOpen()) return true;
  if (Event_CancelClose(Quitting())) return false;
  finishClose();
  return true;
}

void Window::finishClose() {
  Event_Close();
  closed_ = true;
  peer_->frame->hide();
  DiscardWindow(*this);
}

void Window::adopt(const std::string& name, std::unique_ptr<RectControl> control) {
  control->name_ = name;
  controls_.push_back(std::move(control));
}

void Window::_AddMenuHandler(const std::string& itemName, MenuHandler handler) {
  menuHandlers_[itemName] = std::move(handler);
}

bool Window::HandleMenuItem(const std::string& itemName) {
  auto found = menuHandlers_.find(itemName);
  return found != menuHandlers_.end() && found->second();
}

bool Window::Event_CancelClose(bool) { return false; }
bool Window::Event_KeyDown(const std::string&) { return false; }
bool Window::Event_MouseWheel(int, int, int, int) { return false; }

void BuildWindow(Window& window) {
  window.Layout();
  window.CreateControls();
  window.AddMenuHandlers();
  // On the desktop the application's menu bar serves every window of it: its shortcuts work
  // in the windows that show no menu bar of their own, modal ones included.
  if (Application* app = RegisteredApplication(); app != nullptr && window.menuBar_ == nullptr &&
                                                  app->MenuBar() != nullptr)
    AddQtMenuShortcuts(*app->MenuBar(), window.peer_->frame);
  for (auto& control : window.controls_)
    if (control->Open) control->Open(*control);
  window.Event_Open();
  if (window.closed_) return;
  window.opened_ = true;
  window.SetVisible(window.designVisible_);
}

bool CloseForQuit(Window& window) {
  if (window.closed_) return true;
  // A window whose opening has not finished has nothing to save and is only dropped.
  if (window.opened_) {
    if (window.Event_CancelClose(true)) return false;
    window.Event_Close();
  }
  window.closed_ = true;
  window.peer_->frame->hide();
  DiscardWindow(window);
  return true;
}

}  // namespace ui
