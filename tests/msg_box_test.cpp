// A message box keeps a width that fits the screen, whatever its text, and still holds all of it.

#include "ui/framework/msg_box.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <string>

#include "ui/framework/qt/wrapped_text.h"

namespace {

struct Shown {
  int width = 0, height = 0;
  QSize screen;
  int textWidth = 0, lineSpacing = 0;  // the text on one line, in the box's font
  bool wholeText = false;              // every line of the text laid out, to be seen or scrolled to
};

// Shows the box, measures it once it is up, and dismisses it.
Shown ShowAndMeasure(const std::string& text) {
  Shown shown;
  QTimer timer;
  timer.setInterval(5);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    const QFontMetrics metrics(box->font());
    const auto* view = box->findChild<ui::WrappedText*>();
    shown = {box->width(),
             box->height(),
             box->screen()->availableGeometry().size(),
             metrics.horizontalAdvance(QString::fromStdString(text)),
             metrics.lineSpacing(),
             view != nullptr && view->isVisible() &&
                 view->height() >= view->heightForWidth(view->width())};
    box->accept();
  });
  timer.start();
  ui::MsgBox(text);
  return shown;
}

std::string Repeated(const std::string& piece, std::size_t length) {
  std::string text;
  while (text.size() < length) text += piece;
  text.resize(length);
  return text;
}

struct BoxCase {
  const char* name;
  std::string text;
};

TEST(MessageBox, ALongTextWrapsToABoxThatFitsTheScreen) {
  const BoxCase cases[] = {
      {"4 KiB without a break", std::string(4096, 'x')},
      {"4 KiB of words", Repeated("version ", 4096)},
      {"a long unbroken run after words", "Your version: " + std::string(600, '9')},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Shown shown = ShowAndMeasure(c.text);
    ASSERT_GT(shown.width, 0) << "the box showed";
    EXPECT_LE(shown.width, 600);
    EXPECT_LE(shown.width, shown.screen.width());
    EXPECT_LE(shown.height, shown.screen.height() / 2 + 100) << "its button in sight";
    EXPECT_TRUE(shown.wholeText);
  }
}

TEST(MessageBox, AShortTextStaysOnOneLine) {
  const std::string text = "Your version of Melodrome is up to date.";
  const Shown shown = ShowAndMeasure(text);
  EXPECT_GT(shown.width, shown.textWidth);
  EXPECT_LT(shown.height, 4 * shown.lineSpacing + 60) << "one line above the button";
  EXPECT_TRUE(shown.wholeText);
}

}  // namespace
