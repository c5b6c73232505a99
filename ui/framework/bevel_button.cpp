#include "ui/framework/bevel_button.h"

#include <QToolButton>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/text_style.h"

namespace ui {

BevelButton::BevelButton(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QToolButton(ContentArea(owner)))) {
  auto* button = peer().as<QToolButton>();
  button->setCheckable(true);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QToolButton::clicked, [this] {
    if (Action) Action(*this);
  });
}

void BevelButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  peer().as<QToolButton>()->setText(QString::fromStdString(caption));
}

void BevelButton::SetBold(bool bold) {
  bold_ = bold;
  ApplyFont(*peer().widget, 0, bold, false, false);
}

bool BevelButton::Value() const { return peer().as<QToolButton>()->isChecked(); }
void BevelButton::SetValue(bool pressed) { peer().as<QToolButton>()->setChecked(pressed); }

}  // namespace ui
