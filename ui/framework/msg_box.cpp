#include "ui/framework/msg_box.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>

#include "ui/framework/qt/wrapped_text.h"

namespace ui {

namespace {

// A line of a message box holds about this many characters before it wraps; a longer text
// scrolls beyond this many lines, which keeps the box and its button on the screen.
constexpr int kLineCharacters = 60;
constexpr int kLines = 20;

// The text, wrapped, and in a scroll area when it is longer than a box should be.
QWidget* MessageView(const QString& message) {
  auto* text = new WrappedText(message, kLineCharacters);
  const QSize whole = text->sizeHint();
  const int highest = text->fontMetrics().lineSpacing() * kLines;
  if (whole.height() <= highest) return text;
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setWidgetResizable(true);
  scroll->setWidget(text);
  scroll->setFixedSize(whole.width() + scroll->verticalScrollBar()->sizeHint().width(), highest);
  return scroll;
}

}  // namespace

void MsgBox(const std::string& text) {
  const QString message = QString::fromStdString(text);
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(), message,
                  QMessageBox::Ok);
  // Texts may carry what a server sent: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  // The box's own label breaks lines only between words: a long run without a blank, as a
  // server may send, would make the box wider than the screen. The text is shown by a view
  // that breaks anywhere it must; the hidden label keeps the text as the box's.
  if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
    delete box.layout()->replaceWidget(label, MessageView(message));
    label->hide();
  }
  box.exec();
}

}  // namespace ui
