/*
 * Wraps either a QLineEdit or a QPlainTextEdit, chosen once by the multiline flag at construction.
 * Every accessor branches on multiline_ to cast the peer's widget to the matching type. Text
 * passes both ways through std::string via QString's conversions.
 */
#include "ui/framework/edit_field.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/text_style.h"

namespace ui {

namespace {

// A multi-line field always shows its vertical scroll bar and never a horizontal one, since lines
// wrap at the widget's width; Tab moves the focus instead of typing a tab.
QWidget* makeField(QWidget* parent, bool multiline) {
  if (!multiline) return new QLineEdit(parent);
  auto* field = new QPlainTextEdit(parent);
  field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  field->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  field->setTabChangesFocus(true);
  return field;
}

}  // namespace

EditField::EditField(Window& owner, bool multiline)
    : RectControl(owner, std::make_unique<ControlPeer>(makeField(ContentArea(owner), multiline))),
      multiline_(multiline) {}

std::string EditField::Text() const {
  if (multiline_) return peer().as<QPlainTextEdit>()->toPlainText().toStdString();
  return peer().as<QLineEdit>()->text().toStdString();
}

void EditField::SetText(const std::string& text) {
  // Lines may end with a carriage return, as typed texts of other systems do.
  QString shown = QString::fromStdString(text);
  // The pair is replaced first so that it becomes one line break, not two: "a\r\nb\rc" becomes
  // "a\nb\nc".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  if (multiline_)
    peer().as<QPlainTextEdit>()->setPlainText(shown);
  else
    peer().as<QLineEdit>()->setText(shown);
}

bool EditField::ReadOnly() const {
  if (multiline_) return peer().as<QPlainTextEdit>()->isReadOnly();
  return peer().as<QLineEdit>()->isReadOnly();
}

void EditField::SetReadOnly(bool readOnly) {
  if (multiline_)
    peer().as<QPlainTextEdit>()->setReadOnly(readOnly);
  else
    peer().as<QLineEdit>()->setReadOnly(readOnly);
}

void EditField::SetTextSize(int pixels) { ApplyFont(*peer().widget, pixels, false, false, false); }

// Setting the palette raises a PaletteChange, which ControlPeer's event filter answers by giving
// the new colours their dimmed look.
void EditField::SetColors(Color text, Color background) {
  QPalette palette = peer().widget->palette();
  palette.setColor(QPalette::Text, ToQColor(text));
  palette.setColor(QPalette::Base, ToQColor(background));
  peer().widget->setPalette(palette);
}

}  // namespace ui
