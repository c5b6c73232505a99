#pragma once

#include <QMenuBar>
#include <QWidget>

#include "ui/framework/menu.h"

namespace ui {

// A Qt menu bar mirroring the tree; choosing an action chooses its item.
QMenuBar* BuildQtMenuBar(const MenuBar& bar, QWidget* parent);

}  // namespace ui
