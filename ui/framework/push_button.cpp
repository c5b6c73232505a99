/*
 * Backs PushButton with a QPushButton whose clicks run Action when one is set.
 */
#include "ui/framework/push_button.h"

#include <QPushButton>

#include "ui/framework/qt/control_peer.h"

namespace ui {

PushButton::PushButton(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QPushButton(ContentArea(owner)))) {
  QObject::connect(peer().as<QPushButton>(), &QPushButton::clicked, [this] {
    if (Action) Action(*this);
  });
}

void PushButton::SetCaption(const std::string& caption) {
  // Kept so that Caption returns the text exactly as it was set.
  caption_ = caption;
  peer().as<QPushButton>()->setText(QString::fromStdString(caption));
}

// Goes through Qt's click, so Action runs just as it does for a mouse click.
void PushButton::Push() { peer().as<QPushButton>()->click(); }

}  // namespace ui
