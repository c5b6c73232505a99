/*
 * A 5 ms Qt timer, running while the event loop does, accepts any active QMessageBox after
 * recording its text and whether its format is plain.
 */
#include "tests/support/modal_watcher.h"

#include <QApplication>
#include <QMessageBox>

namespace melodrome::testing {

ModalWatcher::ModalWatcher() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts_.push_back(box->text().toStdString());
      allPlain_ = allPlain_ && box->textFormat() == Qt::PlainText;
      box->accept();
    }
  });
  timer_.start();
}

}  // namespace melodrome::testing
