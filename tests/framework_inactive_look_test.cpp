// Controls dim while their window is not the active one, as desktop controls do, and look
// exactly as before once it is active again. Lines keep their colour.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include "ui/framework/application.h"
#include "ui/framework/bevel_button.h"
#include "ui/framework/edit_field.h"
#include "ui/framework/line.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/push_button.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/slider.h"
#include "ui/framework/static_text.h"
#include "ui/framework/window_registry.h"

namespace {

constexpr ui::Color kBlack{0, 0, 0};
constexpr ui::Color kGrey{0xAA, 0xAA, 0xAA};
constexpr ui::Color kYellow{0xFF, 0xD0, 0x40};

// The window has one control of each kind on a black background, plus a line. dimming lists the
// controls whose look must change while the window is inactive.
class Panel : public ui::Window {
 public:
  std::vector<ui::RectControl*> dimming;
  ui::StaticText* label = nullptr;
  ui::Line* line = nullptr;

  void CreateControls() override {
    SetSize(260, 200);
    SetBackColor(kBlack);
    label = &AddControl<ui::StaticText>("Label");
    label->SetBounds(10, 10, 100, 20);
    label->SetText("Transpose");
    label->SetTextColor(kGrey);
    auto& bevel = AddControl<ui::BevelButton>("Bevel");
    bevel.SetBounds(120, 10, 40, 20);
    bevel.SetCaption("1");
    auto& push = AddControl<ui::PushButton>("Push");
    push.SetBounds(170, 10, 80, 20);
    push.SetCaption("OK");
    auto& popup = AddControl<ui::PopupMenu>("Popup");
    popup.SetBounds(10, 40, 120, 20);
    popup.AddRow("Piano 1");
    popup.SetListIndex(0);
    auto& field = AddControl<ui::EditField>("Field", false);
    field.SetBounds(140, 40, 110, 20);
    field.SetText("Quick Start");
    field.SetColors(kBlack, kGrey);
    auto& slider = AddControl<ui::Slider>("Slider");
    slider.SetBounds(10, 70, 150, 20);
    slider.SetRange(0, 10);
    slider.SetValue(5);
    line = &AddControl<ui::Line>("Line");
    line->SetPoints(10, 150, 250, 150);
    line->SetBorderWidth(2);
    line->SetLineColor(kGrey);
    // The line is left out of the list because it keeps its colour.
    dimming = {label, &bevel, &push, &popup, &field, &slider};
  }
};

class FrameworkInactiveLook : public ::testing::Test {
 protected:
  // A second top-level widget gives the test another window to activate, so the panel can be made
  // inactive.
  void SetUp() override {
    panel = &ui::ImplicitInstance<Panel>("Panel");
    frame = panel->peer().frame;
    other.setGeometry(400, 400, 50, 50);
    other.show();
  }
  void TearDown() override {
    other.close();
    ui::RuntimeShutdown();
  }

  // Activation is requested, then waited for, so a shot taken afterwards shows the window in its
  // new state. The ASSERT returns only from this helper, not from the test.
  void activate(QWidget& window) {
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  }
  // Grabs the panel's content widget, which holds the controls, rather than the frame.
  QImage shot() const { return panel->peer().content->grab().toImage(); }
  // This is the area compared for a control. Width and height are raised to at least 2, so the
  // horizontal line (height 0, border width 2) still covers pixels.
  static QRect area(const ui::RectControl& c) {
    // A line of no height still has its pen's width on screen.
    return {c.Left(), c.Top(), std::max(c.Width(), 2), std::max(c.Height(), 2)};
  }
  // Only the pixels inside r are compared, so changes elsewhere in the window do not count.
  static bool same(const QImage& a, const QImage& b, const QRect& r) {
    return a.copy(r) == b.copy(r);
  }

  Panel* panel = nullptr;
  QWidget* frame = nullptr;
  QWidget other;
};

TEST_F(FrameworkInactiveLook, ControlsDimWhileTheWindowIsInactiveAndComeBackExactly) {
  // Shots are taken active, inactive, then active again. Each dimming control must differ between
  // the first two and match between the first and last.
  activate(*frame);
  const QImage active = shot();
  activate(other);
  ASSERT_FALSE(frame->isActiveWindow());
  const QImage inactive = shot();
  activate(*frame);
  const QImage again = shot();

  for (const ui::RectControl* c : panel->dimming) {
    EXPECT_FALSE(same(active, inactive, area(*c))) << c->Name() << " keeps full colour";
    EXPECT_TRUE(same(active, again, area(*c))) << c->Name() << " comes back changed";
  }
  EXPECT_TRUE(same(active, inactive, area(*panel->line))) << "a line does not dim";
  // The point (200, 180) lies below the line at y 150 and outside every control, so it shows only
  // the background.
  EXPECT_EQ(inactive.pixelColor(200, 180), QColor(0, 0, 0)) << "the background does not dim";
}

TEST_F(FrameworkInactiveLook, ColoursSetWhileOpenAreShownAsSetAndDimmedWhenInactive) {
  // Setting a colour on an open window must update both palette groups: the active group to the
  // colour as given, the inactive group to a dimmed version of it.
  panel->label->SetTextColor(kYellow);
  const QWidget& widget = *panel->label->peer().widget;
  const QPalette& palette = widget.palette();
  EXPECT_EQ(palette.color(QPalette::Active, QPalette::WindowText), QColor(0xFF, 0xD0, 0x40));
  const QColor dimmed = palette.color(QPalette::Inactive, QPalette::WindowText);
  EXPECT_NE(dimmed, QColor(0xFF, 0xD0, 0x40));
  // value() is the HSV brightness. The yellow's is 0xFF, so anything lower has moved towards the
  // black background.
  EXPECT_LT(dimmed.value(), 0xFF) << "dimmed towards the black background";
}

}  // namespace
