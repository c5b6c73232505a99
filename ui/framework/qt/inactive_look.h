#pragma once
// Controls dim while their window is not the active one, so that the active window stands out
// as it does on the desktop. The active look stays as it was set. GUI thread only.

#include <QWidget>

namespace ui {

// Derives the widget's inactive colours from its active ones: each is moved halfway towards
// the window's background. Call again whenever the widget's palette changes.
void DimWhileInactive(QWidget& widget);

}  // namespace ui
