#include "ui/framework/msg_box.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace ui {

void MsgBox(const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                  QString::fromStdString(text), QMessageBox::Ok);
  // Texts may carry what a server sent: never read them as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace ui
