#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QWidget>

#include "ui/framework/color.h"

namespace ui {

inline QColor ToQColor(Color c) { return QColor(c.red, c.green, c.blue); }

// A text size is a height in pixels, as the design's boxes are measured in pixels: in points,
// the text would grow with the screen's resolution and outgrow its box. Size 0 keeps the
// system's standard size.
inline void ApplyFont(QWidget& w, int pixels, bool bold, bool italic, bool underline) {
  QFont font = QApplication::font();
  if (pixels > 0) font.setPixelSize(pixels);
  font.setBold(bold);
  font.setItalic(italic);
  font.setUnderline(underline);
  w.setFont(font);
}

inline void ApplyTextColor(QWidget& w, Color c) {
  QPalette palette = w.palette();
  palette.setColor(QPalette::WindowText, ToQColor(c));
  palette.setColor(QPalette::Text, ToQColor(c));
  palette.setColor(QPalette::ButtonText, ToQColor(c));
  w.setPalette(palette);
}

}  // namespace ui
