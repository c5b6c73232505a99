#include "ui/framework/bevel_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/text_style.h"

namespace ui {

namespace {

// Shows its pressed state and nothing of the keyboard focus: a window's keys are its shortcuts,
// and a focus frame beside a pressed button would read as a second pressed one.
class PlainToolButton final : public QToolButton {
 public:
  using QToolButton::QToolButton;

 protected:
  void paintEvent(QPaintEvent*) override {
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
  }
};

}  // namespace

BevelButton::BevelButton(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new PlainToolButton(ContentArea(owner)))) {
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
