#include "ui/framework/control.h"

#include <QEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/inactive_look.h"

namespace ui {

ControlPeer::ControlPeer(QWidget* w) : widget(w) {}

void ControlPeer::attach(RectControl& control) {
  control_ = &control;
  widget->installEventFilter(this);
  widget->setAttribute(Qt::WA_Hover);
  DimWhileInactive(*widget);
}

void ControlPeer::attachInner(QWidget* inner) {
  inner_ = inner;
  inner->installEventFilter(this);
}

bool ControlPeer::eventFilter(QObject* watched, QEvent* event) {
  const bool fromInner = inner_ != nullptr && watched == inner_;
  if ((watched != widget && !fromInner) || control_ == nullptr) return false;
  RectControl& c = *control_;
  const QEvent::Type type = event->type();
  // Of the inner child's events only presses and releases count: the control's own widget,
  // around it, sees the pointer come and go and the wheel turn.
  if (fromInner && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
    return false;
  // New colours, set on the control or passed down from its window, get their dimmed look.
  if (type == QEvent::PaletteChange) {
    DimWhileInactive(*widget);
    return false;
  }
  const auto pressPoint = [&] {
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    return fromInner ? inner_->mapTo(widget, p) : p;
  };
  switch (type) {
    case QEvent::MouseButtonPress: {
      if (!c.MouseDown) return false;
      const QPoint p = pressPoint();
      // A press that the inner child let pass comes by again on its way to the parent: it has
      // been the control's press already.
      if (!fromInner && inner_ != nullptr && inner_->isVisible() && inner_->geometry().contains(p))
        return false;
      pressTaken_ = c.MouseDown(c, p.x(), p.y());
      return pressTaken_;
    }
    case QEvent::MouseButtonRelease: {
      if (!pressTaken_) return false;
      pressTaken_ = false;
      const QPoint p = pressPoint();
      if (c.MouseUp) c.MouseUp(c, p.x(), p.y());
      return true;
    }
    case QEvent::Enter:
      if (c.MouseEnter) c.MouseEnter(c);
      return false;
    case QEvent::Leave:
      if (c.MouseExit) c.MouseExit(c);
      return false;
    case QEvent::Wheel: {
      if (!c.MouseWheel) return false;
      auto* wheel = static_cast<QWheelEvent*>(event);
      // One notch is 120 eighths of a degree; touchpads send less, so keep the remainder.
      wheelRemainder_ -= wheel->angleDelta().y();
      const int rows = wheelRemainder_ / 120;
      wheelRemainder_ %= 120;
      if (rows == 0) return true;
      const QPoint p = wheel->position().toPoint();
      if (!c.MouseWheel(c, p.x(), p.y(), 0, rows))
        RaiseWindowMouseWheel(c.Owner(), c.Left() + p.x(), c.Top() + p.y(), 0, rows);
      return true;
    }
    default:
      return false;
  }
}

RectControl::RectControl(Window& owner, std::unique_ptr<ControlPeer> peer)
    : owner_(owner), peer_(std::move(peer)) {
  peer_->attach(*this);
}

RectControl::~RectControl() = default;

void RectControl::SetBounds(int left, int top, int width, int height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  if (peer_->widget) peer_->widget->setGeometry(left, top, width, height);
}

bool RectControl::Visible() const { return peer_->widget && !peer_->widget->isHidden(); }
void RectControl::SetVisible(bool visible) {
  if (peer_->widget) peer_->widget->setVisible(visible);
}

bool RectControl::Enabled() const { return peer_->widget && peer_->widget->isEnabled(); }

void RectControl::SetHelpTag(const std::string& tip) {
  helpTag_ = tip;
  if (peer_->widget) peer_->widget->setToolTip(QString::fromStdString(tip));
}

bool RectControl::AcceptFocus() const {
  return peer_->widget && peer_->widget->focusPolicy() != Qt::NoFocus;
}
void RectControl::SetAcceptFocus(bool accept) {
  if (peer_->widget) peer_->widget->setFocusPolicy(accept ? Qt::StrongFocus : Qt::NoFocus);
}

}  // namespace ui
