// The framework's controls as the application relies on them: change handlers run inside
// the setters, sliders clamp and report on release, the popup keeps its selection.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QSlider>
#include <QApplication>
#include <QComboBox>

#include "ui/framework/application.h"
#include "ui/framework/keyboard.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/slider.h"
#include "ui/framework/window_registry.h"

namespace {

// The window under test holds a slider and a popup. The slider runs from -11 to 11 in steps of 1,
// with live scroll off. Both handlers append the new value or index to changes, so a test can read
// how often each handler ran and with what.
class Board : public ui::Window {
 public:
  ui::Slider* slider = nullptr;
  ui::PopupMenu* popup = nullptr;
  std::vector<int> changes;
  std::vector<std::string> keys;
  void CreateControls() override {
    slider = &AddControl<ui::Slider>("Slider");
    slider->SetBounds(10, 10, 40, 100);
    slider->SetRange(-11, 11);
    slider->SetLineStep(1);
    slider->SetPageStep(1);
    slider->SetLiveScroll(false);
    slider->ValueChanged = [this](ui::Slider& s) { changes.push_back(s.Value()); };
    popup = &AddControl<ui::PopupMenu>("Popup");
    popup->SetBounds(60, 10, 100, 20);
    // This is set while the list is still empty; the popup test checks that it leaves the
    // selection at -1.
    popup->SetListIndex(0);
    popup->Change = [this](ui::PopupMenu& p) { changes.push_back(p.ListIndex()); };
  }
  // Records each key, adding "+1" when AsyncKeyDown(18) is true and "+shift" when Shift is down,
  // both read at the moment of the KeyDown. Returning false leaves the key unhandled.
  bool Event_KeyDown(const std::string& key) override {
    keys.push_back(key + (ui::Keyboard().AsyncKeyDown(18) ? "+1" : "") +
                   (ui::Keyboard().AsyncShiftKey() ? "+shift" : ""));
    return false;
  }
};

class FrameworkControls : public ::testing::Test {
 protected:
  void SetUp() override { board = &ui::ImplicitInstance<Board>("Board"); }
  void TearDown() override { ui::RuntimeShutdown(); }
  // Reaches the Qt slider inside the control's peer widget, so tests can drive it as a user would.
  QSlider& qslider() { return *board->slider->peer().widget->findChild<QSlider*>(); }
  Board* board = nullptr;
};

TEST_F(FrameworkControls, SliderSetterRunsTheHandlerBeforeReturningAndClamps) {
  struct Case {
    int set, value;
    // Each case gives the value set, the value expected after clamping to -11..11, and whether the
    // handler must run. Setting the value it already holds raises nothing: 3 then 3, or -12 after
    // -40, since both clamp to -11.
    bool raises;
  } cases[] = {{3, 3, true}, {3, 3, false}, {20, 11, true}, {-40, -11, true}, {-12, -11, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    board->changes.clear();
    board->slider->SetValue(c.set);
    EXPECT_EQ(board->slider->Value(), c.value);
    EXPECT_EQ(board->changes, c.raises ? std::vector<int>{c.value} : std::vector<int>{});
    EXPECT_EQ(qslider().value(), c.value) << "the widget shows the value";
  }
}

TEST_F(FrameworkControls, SliderReportsADragWhenTheThumbIsLetGo) {
  // With the thumb held down and live scroll off, moving it reports nothing and leaves Value
  // unchanged until the thumb is released.
  qslider().setSliderDown(true);
  qslider().setSliderPosition(5);
  EXPECT_TRUE(board->changes.empty());
  EXPECT_EQ(board->slider->Value(), 0);
  qslider().setSliderDown(false);
  EXPECT_EQ(board->changes, std::vector<int>{5});
  EXPECT_EQ(board->slider->Value(), 5);
}

TEST_F(FrameworkControls, SliderPageStepMovesByOneWithinItsBounds) {
  // Starting at 10, the first page step reaches the maximum 11 and the second is held there, so
  // exactly one change is raised.
  board->slider->SetValue(10);
  board->changes.clear();
  qslider().triggerAction(QAbstractSlider::SliderPageStepAdd);
  qslider().triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(board->changes, std::vector<int>{11});
  EXPECT_TRUE(qslider().invertedAppearance()) << "the minimum is at the top";
  EXPECT_EQ(qslider().orientation(), Qt::Vertical);
}

TEST_F(FrameworkControls, PopupKeepsItsSelectionWhileRowsAreAdded) {
  ui::PopupMenu& p = *board->popup;
  EXPECT_EQ(p.ListIndex(), -1) << "a selection set on an empty list selects nothing";
  p.AddRow("B");
  p.AddRow("A");
  p.SetRowTag(1, 0x010203);
  EXPECT_EQ(p.ListIndex(), -1);
  EXPECT_EQ(p.Text(), "");
  EXPECT_TRUE(board->changes.empty());
  p.SetListIndex(1);
  EXPECT_EQ(board->changes, std::vector<int>{1});
  EXPECT_EQ(p.Text(), "A");
  EXPECT_EQ(p.RowTag(1), 0x010203);
  p.SetListIndex(1);
  EXPECT_EQ(board->changes.size(), 1u) << "selecting the selected row raises nothing";
  p.AddRow("C");
  EXPECT_EQ(p.ListIndex(), 1);
  EXPECT_EQ(p.peer().as<QComboBox>()->currentIndex(), 1);
  // Changing the QComboBox directly must still reach ListIndex and the Change handler.
  p.peer().as<QComboBox>()->setCurrentIndex(2);  // as the user's choice
  EXPECT_EQ(p.ListIndex(), 2);
  EXPECT_EQ(board->changes.back(), 2);
}

TEST_F(FrameworkControls, KeyDownSeesTheKeyStateByPlace) {
  // The events carry native scan codes. The "&" press must make AsyncKeyDown(18) true during its
  // KeyDown, and its release must make it false again afterwards.
  QWidget* frame = board->peer().frame;
  // The key in the "1" place gives "!" with Shift on a US layout, "&" on a French one: the place counts.
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, 0, 0);
  QKeyEvent one(QEvent::KeyPress, Qt::Key_Ampersand, Qt::ShiftModifier, 10, 0, 0, "&");
  QKeyEvent oneUp(QEvent::KeyRelease, Qt::Key_Ampersand, Qt::ShiftModifier, 10, 0, 0, "&");
  QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50, 0, 0);
  QKeyEvent t(QEvent::KeyPress, Qt::Key_T, Qt::NoModifier, 28, 0, 0, "t");
  QApplication::sendEvent(frame, &shift);
  QApplication::sendEvent(frame, &one);
  QApplication::sendEvent(frame, &oneUp);
  QApplication::sendEvent(frame, &shiftUp);
  QApplication::sendEvent(frame, &t);
  // Shift pressed alone raises no KeyDown; its state still counts for the key after it.
  const std::vector<std::string> expected = {"&+1+shift", "t"};
  EXPECT_EQ(board->keys, expected);
  EXPECT_FALSE(ui::Keyboard().AsyncKeyDown(18));
}

}  // namespace
