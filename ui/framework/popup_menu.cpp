#include "ui/framework/popup_menu.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QSignalBlocker>

#include "ui/framework/qt/control_peer.h"

namespace ui {

PopupMenu::PopupMenu(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QComboBox(ContentArea(owner)))) {
  auto* combo = peer().as<QComboBox>();
  combo->setFocusPolicy(Qt::NoFocus);
  combo->setMaxVisibleItems(24);
  // The popup is a window of its own that would take the colours of the window it opens over;
  // its rows are drawn in a menu's colours, and so must be the strips that scroll them, or
  // their arrows vanish into a dark window's background.
  combo->view()->parentWidget()->setAttribute(Qt::WA_WindowPropagation, false);
  QObject::connect(combo, &QComboBox::currentIndexChanged, [this](int row) { SetListIndex(row); });
}

void PopupMenu::AddRow(const std::string& text) {
  rows_.push_back({text, 0});
  {
    const QSignalBlocker quiet(peer().widget);
    peer().as<QComboBox>()->addItem(QString::fromStdString(text));
  }
  // Qt selects the first row added to an empty list; the selection here stays as it was.
  showSelection();
}

std::int32_t PopupMenu::RowTag(int row) const {
  return row >= 0 && row < ListCount() ? rows_[static_cast<std::size_t>(row)].tag : 0;
}

void PopupMenu::SetRowTag(int row, std::int32_t tag) {
  if (row >= 0 && row < ListCount()) rows_[static_cast<std::size_t>(row)].tag = tag;
}

std::string PopupMenu::List(int row) const {
  return row >= 0 && row < ListCount() ? rows_[static_cast<std::size_t>(row)].text : std::string();
}

void PopupMenu::SetListIndex(int row) {
  if (row < 0 || row >= ListCount()) row = -1;
  if (row == listIndex_) return;
  listIndex_ = row;
  showSelection();
  if (Change) Change(*this);
}

std::string PopupMenu::Text() const { return List(listIndex_); }

void PopupMenu::showSelection() {
  const QSignalBlocker quiet(peer().widget);
  peer().as<QComboBox>()->setCurrentIndex(listIndex_);
}

}  // namespace ui
