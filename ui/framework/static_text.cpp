/*
 * Each label property is stored in a field and pushed onto the QLabel peer, and the getters answer
 * from those fields. The font setters share applyFont, which rebuilds the whole font from the
 * stored size, bold and underline.
 */
#include "ui/framework/static_text.h"

#include <QLabel>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/text_style.h"

namespace ui {

StaticText::StaticText(Window& owner)
    : RectControl(owner, std::make_unique<ControlPeer>(new QLabel(ContentArea(owner)))) {
  auto* label = peer().as<QLabel>();
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Plain-text format keeps markup-like characters in the text from being rendered as rich text.
  label->setTextFormat(Qt::PlainText);
}

void StaticText::SetText(const std::string& text) {
  text_ = text;
  peer().as<QLabel>()->setText(QString::fromStdString(text));
}

void StaticText::SetTextColor(Color color) {
  textColor_ = color;
  ApplyTextColor(*peer().widget, color);
}

void StaticText::SetTextAlign(int align) {
  align_ = align;
  // Any value other than AlignCenter or AlignRight, out-of-range ones included, falls back to
  // left, and the text stays top-aligned in every case.
  const Qt::Alignment horizontal = align == AlignCenter  ? Qt::AlignHCenter
                                   : align == AlignRight ? Qt::AlignRight
                                                         : Qt::AlignLeft;
  peer().as<QLabel>()->setAlignment(horizontal | Qt::AlignTop);
}

void StaticText::SetMultiline(bool multiline) {
  multiline_ = multiline;
  peer().as<QLabel>()->setWordWrap(multiline);
}

void StaticText::SetTextSize(int pixels) {
  textSize_ = pixels;
  applyFont();
}
void StaticText::SetBold(bool bold) {
  bold_ = bold;
  applyFont();
}
void StaticText::SetUnderline(bool underline) {
  underline_ = underline;
  applyFont();
}

void StaticText::applyFont() { ApplyFont(*peer().widget, textSize_, bold_, false, underline_); }

}  // namespace ui
