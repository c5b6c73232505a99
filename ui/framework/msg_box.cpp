#include "ui/framework/msg_box.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>

#include "ui/framework/qt/wrapped_text.h"

namespace ui {

namespace {

// A line of a message box holds about this many characters before it wraps.
constexpr int kLineCharacters = 60;

}  // namespace

void MsgBox(const std::string& text) {
  const QString message = QString::fromStdString(text);
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), message,
                  QMessageBox::Ok);
  // Texts may carry what a server sent: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  // The box's own label breaks lines only between words: a long run without a blank, as a
  // server may send, would make the box wider than the screen. The text is shown by one that
  // breaks anywhere it must; the label keeps the text as the box's.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    auto* shown = new WrappedText(message, kLineCharacters);
    delete box.layout()->replaceWidget(label, shown);
    label->hide();
  }
  box.exec();
}

}  // namespace ui
