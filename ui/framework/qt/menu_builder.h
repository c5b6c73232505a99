#pragma once

#include <QMenuBar>
#include <QWidget>

#include "ui/framework/menu.h"

namespace ui {

// A Qt menu bar mirroring the tree; choosing an action chooses its item.
QMenuBar* BuildQtMenuBar(const MenuBar& bar, QWidget* parent);

// The bar's keyboard shortcuts on a window that shows no menu bar: typed there, they choose
// their items as in a window that shows the bar.
void AddQtMenuShortcuts(const MenuBar& bar, QWidget* window);

}  // namespace ui
