/*
 * Builds Qt menu bars from the framework's MenuItem tree and routes choices to the handlers that
 * windows register. BuildQtMenuBar makes one Qt menu for each top-level item, with one action for
 * each of its children. AddQtMenuShortcuts adds actions to a window that carry only the items'
 * shortcuts. Every action calls ChooseMenuItem, which tries the active window, then the other open
 * windows, then Quit. The actions capture items by reference, so each item must stay alive as long
 * as its actions do.
 */
#include "ui/framework/menu.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "ui/framework/application.h"
#include "ui/framework/qt/menu_builder.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/window_registry.h"

namespace ui {

void MenuItem::Append(std::unique_ptr<MenuItem> item) { children_.push_back(std::move(item)); }

// Linear search of the direct children; when two share a name, the first one wins.
MenuItem* MenuItem::Child(const std::string& name) const {
  for (const auto& child : children_)
    if (child->Name == name) return child.get();
  return nullptr;
}

namespace {

// True when some open window has registered a handler under the name; this decides whether an
// auto-enabled item is enabled.
bool anyWindowHandles(const std::string& name) {
  for (Window* window : OpenWindows())
    if (window->HasMenuHandler(name)) return true;
  return false;
}

QString qtShortcut(const std::string& shortcut) {
  // The command key of the framework's notation is Ctrl on this platform.
  QString keys = QString::fromStdString(shortcut);
  keys.replace(QStringLiteral("Cmd+"), QStringLiteral("Ctrl+"));
  return keys;
}

void bindToItem(QAction* action, const MenuItem& item) {
  if (!item.Shortcut.empty()) action->setShortcut(QKeySequence(qtShortcut(item.Shortcut)));
  QObject::connect(action, &QAction::triggered, [&item] { ChooseMenuItem(item); });
}

void addItems(const MenuItem& menu, QMenu* qmenu) {
  for (int i = 0; i < menu.Count(); ++i) {
    const MenuItem& item = menu.Item(i);
    if (item.Text == "-") {
      qmenu->addSeparator();
      continue;
    }
    QAction* action = qmenu->addAction(QString::fromStdString(item.Text));
    bindToItem(action, item);
    if (item.kind() == MenuItem::Kind::Quit) action->setMenuRole(QAction::QuitRole);
    action->setProperty("melodromeItemName", QString::fromStdString(item.Name));
    // Enablement is worked out anew each time the menu opens. An item with AutoEnable off stays
    // enabled, and so does the Quit item even without a handler; every other item needs an open
    // window that handles its name.
    QObject::connect(qmenu, &QMenu::aboutToShow, action, [&item, action] {
      action->setEnabled(!item.AutoEnable || item.kind() == MenuItem::Kind::Quit ||
                         anyWindowHandles(item.Name));
    });
  }
}

}  // namespace

QMenuBar* BuildQtMenuBar(const MenuBar& bar, QWidget* parent) {
  auto* qbar = new QMenuBar(parent);
  for (int i = 0; i < bar.Count(); ++i) {
    const MenuItem& menu = bar.Item(i);
    QMenu* qmenu = qbar->addMenu(QString::fromStdString(menu.Text));
    addItems(menu, qmenu);
  }
  return qbar;
}

void AddQtMenuShortcuts(const MenuBar& bar, QWidget* window) {
  for (int i = 0; i < bar.Count(); ++i) {
    const MenuItem& menu = bar.Item(i);
    // Only second-level items get shortcuts here, matching the actions that BuildQtMenuBar
    // creates.
    for (int j = 0; j < menu.Count(); ++j) {
      const MenuItem& item = menu.Item(j);
      if (item.Shortcut.empty()) continue;
      auto* action = new QAction(window);
      bindToItem(action, item);
      window->addAction(action);
    }
  }
}

bool ChooseMenuItem(const MenuItem& item) {
  Window* front = WindowOf(QApplication::activeWindow());
  // The active window is tried only when it is open, and the loop below skips it, so no window is
  // asked twice.
  if (front != nullptr && front->IsOpen() && front->HandleMenuItem(item.Name)) return true;
  for (Window* window : OpenWindows())
    if (window != front && window->HandleMenuItem(item.Name)) return true;
  if (item.kind() == MenuItem::Kind::Quit) {
    Quit(0);
    return true;
  }
  return false;
}

}  // namespace ui
