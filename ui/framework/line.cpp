/*
 * Draws a Line control as a child widget of the window's content area. The widget paints one
 * segment and lets mouse events pass through to what lies beneath it. SetPoints stores the end
 * points and derives the bounds from them. SetBounds places the widget and moves the end points
 * into the widget's own coordinates. SetBorderWidth and SetLineColor update the pen and repaint.
 */
#include "ui/framework/line.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/text_style.h"

namespace ui {

namespace {

class LineWidget final : public QWidget {
 public:
  explicit LineWidget(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // End points in the widget's own coordinates, set by Line::SetBounds.
  QPoint from, to;
  int width = 1;
  QColor color;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
  }
};

}  // namespace

Line::Line(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new LineWidget(ContentArea(owner)))) {}

void Line::SetPoints(int x1, int y1, int x2, int y2) {
  x1_ = x1;
  y1_ = y1;
  x2_ = x2;
  y2_ = y2;
  // Points (10, 40) and (30, 20) give bounds at (10, 20), 20 wide and 20 high.
  SetBounds(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1));
}

void Line::SetBounds(int left, int top, int width, int height) {
  RectControl::SetBounds(left, top, width, height);
  // A line of no height still needs its pen's width on screen.
  auto* w = static_cast<LineWidget*>(peer().widget.data());
  w->setGeometry(left, top, std::max(width, borderWidth_), std::max(height, borderWidth_));
  w->from = QPoint(x1_ - left, y1_ - top);
  w->to = QPoint(x2_ - left, y2_ - top);
  w->update();
}

void Line::SetBorderWidth(int width) {
  borderWidth_ = width;
  static_cast<LineWidget*>(peer().widget.data())->width = width;
  // Reapplies the bounds so the widget is at least as large as the new pen width.
  SetBounds(Left(), Top(), Width(), Height());
}

void Line::SetLineColor(Color color) {
  color_ = color;
  auto* w = static_cast<LineWidget*>(peer().widget.data());
  w->color = ToQColor(color);
  w->update();
}

}  // namespace ui
