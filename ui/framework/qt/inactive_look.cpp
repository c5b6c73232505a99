#include "ui/framework/qt/inactive_look.h"

#include <QPalette>
#include <array>

namespace ui {

namespace {

// Everything a control draws itself with; the background it stands on stays as it is.
constexpr std::array kDimmedRoles = {
    QPalette::WindowText,
    QPalette::Text,
    QPalette::ButtonText,
    QPalette::BrightText,
    QPalette::Button,
    QPalette::Base,
    QPalette::AlternateBase,
    QPalette::Light,
    QPalette::Midlight,
    QPalette::Mid,
    QPalette::Dark,
    QPalette::Shadow,
    QPalette::Highlight,
    QPalette::HighlightedText,
    QPalette::Link,
    QPalette::LinkVisited,
    QPalette::PlaceholderText,
};

QColor Halfway(const QColor& from, const QColor& to) {
  return QColor((from.red() + to.red()) / 2, (from.green() + to.green()) / 2,
                (from.blue() + to.blue()) / 2, from.alpha());
}

}  // namespace

void DimWhileInactive(QWidget& widget) {
  QPalette palette = widget.palette();
  const QColor background = palette.color(QPalette::Active, QPalette::Window);
  bool changed = false;
  for (const QPalette::ColorRole role : kDimmedRoles) {
    const QColor dimmed = Halfway(palette.color(QPalette::Active, role), background);
    if (palette.color(QPalette::Inactive, role) == dimmed) continue;
    palette.setColor(QPalette::Inactive, role, dimmed);
    changed = true;
  }
  // Setting the palette raises another palette change; unchanged colours end the round.
  if (changed) widget.setPalette(palette);
}

}  // namespace ui
