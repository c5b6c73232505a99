#pragma once
// The title that the window system shows in a window's title bar. GUI thread only.

#include <QWidget>

namespace ui {

// Qt gives the window system the application's name in place of an empty title. Under X11
// this hands the window system the empty title once more, where the window exists already;
// under other window systems it does nothing.
void KeepEmptyTitleEmpty(QWidget& frame);

}  // namespace ui
