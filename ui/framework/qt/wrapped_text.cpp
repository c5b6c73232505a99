/*
 * Each size query and each paint lays the text out afresh through layOut, so the height reported
 * for a width and the lines drawn come from the same line breaking.
 */
#include "ui/framework/qt/wrapped_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace ui {

WrappedText::WrappedText(const QString& text, int characters, QWidget* parent)
    : QWidget(parent), characters_(characters) {
  // The layout takes a line separator, not a line feed, for a new line.
  text_ = text;
  text_.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

QSize WrappedText::sizeHint() const {
  const qreal longestLine = QFontMetricsF(font()).size(0, text_).width();
  const int limit = fontMetrics().averageCharWidth() * characters_;
  // For example, a longest line of 300 pixels, an average character of 7 pixels and 30 characters
  // give min(300, 210), so the hint is 210 wide and its height comes from wrapping at 210.
  const int width = std::min(static_cast<int>(std::ceil(longestLine)), limit);
  return {width, heightForWidth(width)};
}

int WrappedText::heightForWidth(int width) const {
  QTextLayout layout(text_, font());
  return static_cast<int>(std::ceil(layOut(layout, width)));
}

void WrappedText::paintEvent(QPaintEvent*) {
  QTextLayout layout(text_, font());
  // The layout uses the widget's actual width, which its layout may set apart from the hinted one.
  layOut(layout, width());
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  layout.draw(&painter, QPointF(0, 0));
}

qreal WrappedText::layOut(QTextLayout& layout, int width) const {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  return height;
}

}  // namespace ui
