// The about box: its design, its texts, the link, closing the gap of a hidden control, and its
// single instance.

#include "shell/about_box.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "shell/settings.h"
#include "tests/support/shell_fixture.h"
#include "ui/framework/canvas.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/resource_text.h"
#include "ui/framework/window_registry.h"

namespace melodrome::testing {
namespace {

struct ControlRow {
  const char* name;
  const std::type_info& kind;
  int left, top, width, height;
};

const ControlRow kControls[] = {
    {"icon", typeid(ui::Canvas), 118, 25, 48, 47},
    {"name", typeid(ui::StaticText), 24, 84, 236, 19},
    {"version", typeid(ui::StaticText), 24, 111, 236, 12},
    {"description", typeid(ui::StaticText), 24, 131, 236, 39},
    {"credits", typeid(ui::EditField), 24, 168, 236, 109},
    {"copyright", typeid(ui::StaticText), 24, 295, 236, 12},
    {"homePage", typeid(StaticURL), 24, 307, 236, 13},
};

// The box's controls sit at fixed positions: the table's order.
enum Position { kIcon, kName, kVersion, kDescription, kCredits, kCopyright, kHomePage };

std::string WithLineFeeds(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

class AboutBox : public ShellFixture {
 protected:
  static ui::StaticText& label(class AquaAboutBox& box, Position at) {
    return static_cast<ui::StaticText&>(box.Control(at));
  }
};

TEST_F(AboutBox, SevenControlsFilledInBySmallFixedWindowWithoutMinimise) {
  class AquaAboutBox& box = AquaAboutBox();
  EXPECT_EQ(box.Width(), 284);
  EXPECT_EQ(box.Height(), 340);
  EXPECT_EQ(box.Title(), "");
  EXPECT_FALSE(box.Resizeable());
  EXPECT_FALSE(box.MaximizeButton());
  EXPECT_FALSE(box.MinimizeButton());
  EXPECT_EQ(box.MenuBar(), nullptr);

  ASSERT_EQ(box.ControlCount(), 7);
  for (int i = 0; i < 7; ++i) {
    const ControlRow& row = kControls[i];
    const ui::RectControl& c = box.Control(i);
    SCOPED_TRACE(row.name);
    EXPECT_EQ(c.Name(), row.name);
    EXPECT_EQ(typeid(c), row.kind);
    EXPECT_EQ(c.Left(), row.left);
    EXPECT_EQ(c.Top(), row.top);
    EXPECT_EQ(c.Width(), row.width);
    EXPECT_EQ(c.Height(), row.height);
    EXPECT_TRUE(c.Visible());
  }

  EXPECT_NE(static_cast<ui::Canvas&>(box.Control(kIcon)).Backdrop(), nullptr);
  EXPECT_EQ(label(box, kName).Text(), "Melodrome");
  EXPECT_TRUE(label(box, kName).Bold());
  EXPECT_EQ(label(box, kVersion).Text(), app.ShortVersion());
  EXPECT_EQ(label(box, kVersion).Text(), MELODROME_VERSION);
  EXPECT_EQ(label(box, kDescription).Text(), "Plug-n-Play Keyboard Synthesizer");
  auto& credits = static_cast<ui::EditField&>(box.Control(kCredits));
  EXPECT_TRUE(credits.ReadOnly());
  EXPECT_EQ(credits.Text(), WithLineFeeds(ui::ResourceText("licence.txt")));
  EXPECT_NE(credits.Text().find("Quillfern Software"), std::string::npos);
  EXPECT_EQ(label(box, kCopyright).Text(), "Copyright \u00a9 Quillfern Software");

  auto& link = static_cast<StaticURL&>(box.Control(kHomePage));
  EXPECT_EQ(link.Text(), "Quillfern Software");
  EXPECT_EQ(link.URL, WebSiteURL);
  EXPECT_EQ(link.TextColor(), (ui::Color{0, 0, 255}));
  EXPECT_TRUE(link.Underline());
}

struct TextBox {
  Position at;
  int pixels;  // the design's text size: a height in pixels
};

// Each text at its design size stays whole inside its design box: on one line, with its
// descenders, and the link with its underline.
TEST_F(AboutBox, EveryTextFitsItsDesignBoxOnOneLine) {
  const TextBox texts[] = {
      {kName, 14}, {kVersion, 10}, {kDescription, 11}, {kCopyright, 10}, {kHomePage, 10}};
  class AquaAboutBox& box = AquaAboutBox();
  for (const TextBox& t : texts) {
    const ui::StaticText& control = label(box, t.at);
    SCOPED_TRACE(control.Name());
    const QWidget& widget = *control.peer().widget;
    EXPECT_EQ(widget.font().pixelSize(), t.pixels);
    const QFontMetrics metrics(widget.font());
    const QString text = QString::fromStdString(control.Text());
    EXPECT_LE(metrics.horizontalAdvance(text), control.Width()) << "one line";
    // The text stands at the top of its box: its ink ends at the baseline plus the ink's depth.
    EXPECT_LE(metrics.ascent() + metrics.boundingRect(text).bottom() + 1, control.Height())
        << "the descenders";
    EXPECT_LE(metrics.ascent() + metrics.descent(), control.Height());
  }
  const QWidget& link = *label(box, kHomePage).peer().widget;
  const QFontMetrics metrics(link.font());
  EXPECT_LE(metrics.ascent() + metrics.underlinePos() + metrics.lineWidth(), link.height())
      << "the underline";
}

// What the screen shows of the link: a blue underline that runs the width of its caption.
TEST_F(AboutBox, TheLinkIsDrawnUnderlined) {
  class AquaAboutBox& box = AquaAboutBox();
  QWidget& link = *label(box, kHomePage).peer().widget;
  const QImage shot = link.grab().toImage();
  const int captionWidth = QFontMetrics(link.font()).horizontalAdvance("Quillfern Software");
  int longestBlueRow = 0;
  for (int y = 0; y < shot.height(); ++y) {
    int blue = 0;
    for (int x = 0; x < shot.width(); ++x) {
      const QColor c = shot.pixelColor(x, y);
      if (c.blue() > 160 && c.red() < 120 && c.green() < 120) ++blue;
    }
    longestBlueRow = std::max(longestBlueRow, blue);
  }
  EXPECT_GE(longestBlueRow, captionWidth - 2);
}

// The window system must get an empty title too: Qt would give it the application's name.
// Runs where the windows are X11's (CTest runs it under Xvfb); elsewhere it is skipped.
TEST_F(AboutBox, TheDesktopShowsNoTitle) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X server";
  class AquaAboutBox& box = AquaAboutBox();
  const QString id = QString::number(box.peer().frame->winId());
  for (const char* property : {"_NET_WM_NAME", "WM_NAME"}) {
    SCOPED_TRACE(property);
    QProcess xprop;
    xprop.start("xprop", {"-id", id, "-notype", property});
    ASSERT_TRUE(xprop.waitForFinished(5000)) << "xprop (x11-utils) runs";
    // "NAME = value", "NAME =" when empty, or "NAME:  not found."
    const QString shown = xprop.readAllStandardOutput().trimmed();
    const QString value = shown.section('=', 1).trimmed();
    EXPECT_TRUE(shown.endsWith("not found.") || value.isEmpty() || value == "\"\"")
        << shown.toStdString();
  }
}

TEST_F(AboutBox, LinkOpensTheWebSite) {
  auto& link = static_cast<StaticURL&>(AquaAboutBox().Control(kHomePage));
  ui::RectControl& control = link;
  control.MouseDown(control, 10, 5);
  control.MouseUp(control, 10, 5);
  EXPECT_EQ(urls.urls(), std::vector<std::string>{WebSiteURL});
}

struct HideCase {
  const char* name;
  Position hidden;
  int tops[7];  // every control's top afterwards
  int height;
};

TEST_F(AboutBox, HidingAControlMovesItAndEveryLaterOneUpByTheGap) {
  const HideCase cases[] = {
      {"copyright", kCopyright, {25, 84, 111, 131, 168, 283, 295}, 328},
      {"description", kDescription, {25, 84, 111, 94, 131, 258, 270}, 303},
  };
  for (const HideCase& c : cases) {
    SCOPED_TRACE(c.name);
    class AquaAboutBox& box = AquaAboutBox();
    box.hideControl(box.Control(c.hidden));
    box.hideControl(box.Control(c.hidden));  // already hidden: nothing moves a second time
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(box.Control(i).Top(), c.tops[i]) << kControls[i].name;
      EXPECT_EQ(box.Control(i).Visible(), i != c.hidden) << kControls[i].name;
    }
    EXPECT_EQ(box.Height(), c.height);
    box.Close();
    QCoreApplication::processEvents();
  }
}

TEST_F(AboutBox, HidingTheLastControlOnlyHidesIt) {
  class AquaAboutBox& box = AquaAboutBox();
  box.hideControl(box.Control(kHomePage));
  EXPECT_FALSE(box.Control(kHomePage).Visible());
  EXPECT_EQ(box.Control(kHomePage).Top(), 307);
  EXPECT_EQ(box.Control(kCopyright).Top(), 295);
}

TEST_F(AboutBox, ExistsOnceAndIsBuiltAnewAfterClosing) {
  class AquaAboutBox& first = AquaAboutBox();
  EXPECT_EQ(&AquaAboutBox(), &first);
  label(first, kName).SetText("changed while open");
  EXPECT_EQ(label(AquaAboutBox(), kName).Text(), "changed while open");

  first.Close();
  EXPECT_EQ(ui::RegisteredWindow(AquaAboutBox::ClassName), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(label(AquaAboutBox(), kName).Text(), "Melodrome");
}

}  // namespace
}  // namespace melodrome::testing
