// The instrument list's popup on a dark window: a list longer than the screen scrolls with
// strips at its ends, which must show their arrows in the list's own colours, and scrolls far
// enough to show its last row whole.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/window_peer.h"

namespace melodrome::testing {
namespace {

constexpr int kInstruments = 160;
const QRgb kWindowBackground = qRgb(0, 0, 0);

// What a strip of the popup shows, row by row of its pixels.
struct StripLook {
  int blackRows = 0;       // rows of nothing but the window's black
  QColor background;       // the colour of the strip's corner, where no arrow reaches
  int marked = 0;          // pixels that stand out from that colour
  int markedOutsideMiddle = 0;  // of those, pixels outside the middle third of the strip
};

StripLook Look(const QImage& shot, const QRect& strip) {
  StripLook look;
  look.background = shot.pixelColor(strip.left() + 1, strip.top() + strip.height() / 2);
  for (int y = strip.top(); y <= strip.bottom(); ++y) {
    bool black = true;
    for (int x = strip.left(); x <= strip.right(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.rgb() != kWindowBackground) black = false;
      const int contrast = std::abs(c.lightness() - look.background.lightness());
      if (contrast < 48) continue;
      ++look.marked;
      const int third = strip.width() / 3;
      if (x < strip.left() + third || x > strip.right() - third) ++look.markedOutsideMiddle;
    }
    if (black) ++look.blackRows;
  }
  return look;
}

class InstrumentListPopup : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    instruments.clear();
    for (int i = 0; i < kInstruments; ++i)
      instruments.push_back({0, i, "Instrument " + std::to_string(1000 + i)});
    w = &open();
    combo = static_cast<QComboBox*>(w->InstrumentsList->peer().widget.data());
    view = combo->view();
    QWidget* frame = w->peer().frame;
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    w->InstrumentsList->SetListIndex(kInstruments / 2);
    combo->showPopup();
    popup = view->parentWidget();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    ASSERT_LT(view->verticalScrollBar()->minimum(), view->verticalScrollBar()->maximum())
        << "the list must be longer than the screen";
  }

  void TearDown() override {
    combo->hidePopup();
    MainWindowFixture::TearDown();
  }

  void scrollTo(int value) {
    view->verticalScrollBar()->setValue(value);
    QTest::qWait(20);
  }

  // The parts of the popup above and below the list's rows, inside its frame.
  QRect stripAbove() const {
    const QRect rows = view->geometry();
    return QRect(rows.left(), 1, rows.width(), rows.top() - 1);
  }
  QRect stripBelow() const {
    const QRect rows = view->geometry();
    return QRect(rows.left(), rows.bottom() + 1, rows.width(), popup->height() - 2 - rows.bottom());
  }

  void expectAScrollStrip(const QImage& shot, const QRect& strip, const char* where) {
    SCOPED_TRACE(where);
    ASSERT_GE(strip.height(), 6) << "no strip shows that the list scrolls on";
    const StripLook look = Look(shot, strip);
    EXPECT_EQ(look.blackRows, 0) << "a band of the window's black";
    EXPECT_NE(look.background.rgb(), kWindowBackground);
    EXPECT_GE(look.marked, 6) << "no arrow drawn";
    EXPECT_EQ(look.markedOutsideMiddle, 0) << "the mark is no arrow in the middle";
  }

  class Window1* w = nullptr;
  QComboBox* combo = nullptr;
  QAbstractItemView* view = nullptr;
  QWidget* popup = nullptr;
};

TEST_F(InstrumentListPopup, ScrollStripsShowArrowsInTheListsColours) {
  scrollTo(view->verticalScrollBar()->minimum());
  expectAScrollStrip(popup->grab().toImage(), stripBelow(), "at the first row, below");

  scrollTo(view->verticalScrollBar()->maximum());
  expectAScrollStrip(popup->grab().toImage(), stripAbove(), "at the last row, above");
}

TEST_F(InstrumentListPopup, LastRowIsWholeWhenScrolledToTheEnd) {
  scrollTo(view->verticalScrollBar()->maximum());
  const QRect last = view->visualRect(view->model()->index(kInstruments - 1, 0));
  const QRect shown = view->viewport()->rect();
  EXPECT_GE(last.top(), shown.top());
  EXPECT_LE(last.bottom(), shown.bottom()) << "the last row is cut off at the bottom";
  const QRect lastInPopup(view->viewport()->mapTo(popup, last.topLeft()), last.size());
  EXPECT_LE(lastInPopup.bottom(), popup->height() - 2) << "the last row runs past the popup";
  EXPECT_GE(lastInPopup.top(), stripAbove().bottom() + 1);
}

}  // namespace
}  // namespace melodrome::testing
