// The main window's keyboard shortcuts: arrows and digits by the key's place, letters and
// "0" by the character typed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "synth/window1.h"
#include "tests/support/key_presses.h"
#include "tests/support/main_window_fixture.h"
#include "ui/framework/qt/control_peer.h"
#include "ui/framework/qt/window_peer.h"

namespace melodrome::testing {
namespace {

using Message = FakeSynthEngine::Message;

// Rows of SomeInstruments() once merged and sorted, and the presets' rows.
enum Row { Banjo, Cello, EPiano1, EPiano2, Jazz, Organ1, Piano1 };

class MainWindowShortcuts : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    // Every test here starts from the freshly opened window, with Organ 1 selected and button 1
    // holding the focus.
    w = &open();
  }

  // Presses and releases a key in the main row's place of that digit.
  void pressDigit(int digit) {
    // The key is a local that ends with this call, so it is pressed and then released. Qt's code
    // is Key_0 plus the digit, and the key's place comes from kPlaceOfDigit.
    HeldKey key(*w, Qt::Key_0 + digit, kPlaceOfDigit[digit], QString::number(digit));
  }

  std::optional<int> pressedPreset() const {
    std::optional<int> pressed;
    for (int k = 1; k <= 6; ++k)
      if (w->Preset(k).Value()) pressed = pressed ? -1 : k;
    return pressed;
  }

  class Window1* w = nullptr;
};

// One typed text with the sliders' values before and after.
struct LetterCase {
  const char* typed;
  int transposeBefore, pitchBefore;
  int transposeAfter, pitchAfter;
};

TEST_F(MainWindowShortcuts, LettersStepOrSetTheSlidersInEitherCase) {
  // p and o step the pitch by -1 and +1, while P and O set it to -64 and 64. t and r step the
  // transposition, r taking 2 to 3, while T and R set it to -11 and 11. 0 resets both. A note
  // letter in either case sets the transposition to minus its semitones above C: D -2, F -5, B
  // -11. The other texts change nothing.
  const LetterCase cases[] = {
      {"p", 0, 0, 0, -1},  {"P", 0, -64, 0, -64}, {"o", 0, 0, 0, 1},   {"O", 0, 64, 0, 64},
      {"t", 0, 0, -1, 0},  {"T", -11, 0, -11, 0}, {"r", 2, 0, 3, 0},   {"R", 11, 0, 11, 0},
      {"0", 3, 10, 0, 0},  {"c", 5, 0, 0, 0},     {"D", 0, 0, -2, 0},  {"e", 0, 0, -4, 0},
      {"F", 0, 0, -5, 0},  {"g", 0, 0, -7, 0},    {"a", 0, 0, -9, 0},  {"B", 0, 0, -11, 0},
      {"x", 3, 10, 3, 10}, {"", 3, 10, 3, 10},    {"1", 3, 10, 3, 10},
  };
  for (const LetterCase& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    w->TransposeSlider->SetValue(c.transposeBefore);
    w->PitchSlider->SetValue(c.pitchBefore);
    // Only text is passed, without a key's place, so "1" recalls nothing, because digits act by
    // place.
    EXPECT_FALSE(w->Event_KeyDown(c.typed));
    EXPECT_EQ(w->TransposeSlider->Value(), c.transposeAfter);
    EXPECT_EQ(w->PitchSlider->Value(), c.pitchAfter);
    // Organ 1 is the row selected at open.
    EXPECT_EQ(w->InstrumentsList->ListIndex(), Organ1) << "letters leave the instrument alone";
    EXPECT_EQ(pressedPreset(), std::nullopt) << "letters touch no preset";
  }
}

TEST_F(MainWindowShortcuts, ZeroResetsThePitchFirstThenTheTransposition) {
  w->TransposeSlider->SetValue(3);
  w->PitchSlider->SetValue(-10);
  engine->ClearSent();
  SendKey(*w, QEvent::KeyPress, Qt::Key_0, 19, "0");
  SendKey(*w, QEvent::KeyRelease, Qt::Key_0, 19, "0");
  // Each tuning change is sent as a registered parameter: controllers 101 and 100 choose 0,2
  // (coarse) or 0,1 (fine), controller 6 carries the value, and 127,127 ends it. The pitch is
  // reset first, and coarse is resent as 61, which is 64 - 3 while transposition 3 still holds.
  // Fine then goes to 64, and finally coarse goes to 64.
  const std::vector<Message> expected = {
      {0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 61}, {0xB0, 101, 127}, {0xB0, 100, 127},  // coarse 61
      {0xB0, 101, 0}, {0xB0, 100, 1}, {0xB0, 6, 64}, {0xB0, 101, 127}, {0xB0, 100, 127},  // fine 64
      {0xB0, 101, 0}, {0xB0, 100, 2}, {0xB0, 6, 64}, {0xB0, 101, 127}, {0xB0, 100, 127},  // coarse 64
  };
  EXPECT_EQ(engine->Sent(), expected);
}

struct ArrowCase {
  int qtKey;
  int from, to;
};

TEST_F(MainWindowShortcuts, ArrowsMoveTheInstrumentWithinTheList) {
  // From E.Piano 2, Left or Up moves one row up and Right or Down one row down. The ends hold at
  // Banjo and Piano 1. With no selection (-1), both Right and Up land on Banjo.
  const ArrowCase cases[] = {
      {Qt::Key_Left, EPiano2, EPiano1}, {Qt::Key_Up, EPiano2, EPiano1},
      {Qt::Key_Right, EPiano2, Jazz},   {Qt::Key_Down, EPiano2, Jazz},
      {Qt::Key_Left, Banjo, Banjo},     {Qt::Key_Up, Banjo, Banjo},
      {Qt::Key_Right, Piano1, Piano1},  {Qt::Key_Down, Piano1, Piano1},
      {Qt::Key_Right, -1, Banjo},       {Qt::Key_Up, -1, Banjo},
  };
  for (const ArrowCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "key " << c.qtKey << " from " << c.from);
    w->InstrumentsList->SetListIndex(c.from);
    HeldKey arrow(*w, c.qtKey);
    EXPECT_EQ(w->InstrumentsList->ListIndex(), c.to);
  }

  // The keypad's arrows are other keys.
  w->InstrumentsList->SetListIndex(EPiano2);
  // Left with the keypad modifier and no place counts as a different key and moves nothing.
  HeldKey keypadLeft(*w, Qt::Key_Left, 0, {}, Qt::KeypadModifier);
  EXPECT_EQ(w->InstrumentsList->ListIndex(), EPiano2);
}

TEST_F(MainWindowShortcuts, LeftAndRightHeldTogetherActOneAfterTheOther) {
  w->InstrumentsList->SetListIndex(EPiano1);
  HeldKey left(*w, Qt::Key_Left);
  ASSERT_EQ(w->InstrumentsList->ListIndex(), Cello);
  engine->ClearSent();
  // Pressing Right while Left is still held makes Left act once more, to Banjo, and then Right,
  // back to Cello. So two program changes go out, not none.
  HeldKey right(*w, Qt::Key_Right);
  EXPECT_EQ(w->InstrumentsList->ListIndex(), Cello);
  const std::vector<Message> banjoThenCello = {{0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 105, 0},
                                               {0xB0, 0, 0}, {0xB0, 32, 0}, {0xC0, 42, 0}};
  EXPECT_EQ(engine->Sent(), banjoThenCello);
}

TEST_F(MainWindowShortcuts, DigitsRecallPresetsByPlace) {
  // Slot 0 is unused so that index k gives preset k's default row.
  const std::vector<int> presetRows = {0, Organ1, Piano1, EPiano1, Banjo, Cello, Jazz};
  for (int digit = 1; digit <= 6; ++digit) {
    SCOPED_TRACE(digit);
    w->InstrumentsList->SetListIndex(EPiano2);
    pressDigit(digit);
    EXPECT_EQ(w->InstrumentsList->ListIndex(), presetRows.at(static_cast<std::size_t>(digit)));
    EXPECT_EQ(pressedPreset(), digit);
  }

  w->InstrumentsList->SetListIndex(EPiano2);
  // The keypad's 1, at another place, leaves the selection and the buttons as they were.
  HeldKey keypadOne(*w, Qt::Key_1, 87, "1", Qt::KeypadModifier);
  EXPECT_EQ(w->InstrumentsList->ListIndex(), EPiano2) << "the keypad's digits select no preset";
  EXPECT_EQ(pressedPreset(), std::nullopt);
}

TEST_F(MainWindowShortcuts, ShiftWithTheOneKeyStoresWhateverItTypes) {
  w->InstrumentsList->SetListIndex(EPiano2);
  {
    const HeldKey shift = HoldShift(*w);
    // With Shift the one key types "!" as Key_Exclam. It still stores into preset 1 because digits
    // act by place, and the store also presses the button.
    HeldKey one(*w, Qt::Key_Exclam, kPlaceOfDigit[1], "!", Qt::ShiftModifier);
  }
  EXPECT_EQ(w->PresetValues[1], EPiano2);
  EXPECT_EQ(w->Preset(1).HelpTag(), "E.Piano 2");
  EXPECT_EQ(w->InstrumentsList->ListIndex(), EPiano2);
  EXPECT_EQ(pressedPreset(), 1);
}

TEST_F(MainWindowShortcuts, OfTwoDigitsHeldTheFirstInTestOrderActs) {
  HeldKey six(*w, Qt::Key_6, kPlaceOfDigit[6], "6");
  ASSERT_EQ(pressedPreset(), 6);
  // Pressing 5 with 6 still held moves the press to 5 and selects preset 5's row, Cello. Then 2,
  // pressed with both held, wins too: each time the lower digit acts.
  HeldKey five(*w, Qt::Key_5, kPlaceOfDigit[5], "5");
  EXPECT_EQ(pressedPreset(), 5);
  EXPECT_EQ(w->InstrumentsList->ListIndex(), Cello);

  HeldKey two(*w, Qt::Key_2, kPlaceOfDigit[2], "2");
  EXPECT_EQ(pressedPreset(), 2) << "2 comes before 5 and 6";
}

TEST_F(MainWindowShortcuts, LetterTypedWithADigitHeldDoesBoth) {
  HeldKey two(*w, Qt::Key_2, kPlaceOfDigit[2], "2");
  w->InstrumentsList->SetListIndex(Banjo);  // releases the preset buttons
  // Typing t with 2 still held steps the transposition to -1 and also recalls preset 2 again,
  // bringing the list back to Piano 1.
  HeldKey t(*w, Qt::Key_T, 28, "t");
  EXPECT_EQ(w->InstrumentsList->ListIndex(), Piano1);
  EXPECT_EQ(pressedPreset(), 2);
  EXPECT_EQ(w->TransposeSlider->Value(), -1);
}

// A modifier key's Qt code, its place, and the modifier flags sent with it.
struct ModifierKey {
  const char* name;
  int qtKey;
  quint32 place;  // X key code
  Qt::KeyboardModifiers modifiers;
};

// Hyper, Caps Lock and Num Lock are sent without any modifier flag; Meta and Super share place
// 133.
const ModifierKey kModifierKeys[] = {
    {"Shift", Qt::Key_Shift, 50, Qt::ShiftModifier},
    {"right Shift", Qt::Key_Shift, 62, Qt::ShiftModifier},
    {"Ctrl", Qt::Key_Control, 37, Qt::ControlModifier},
    {"Alt", Qt::Key_Alt, 64, Qt::AltModifier},
    {"AltGr", Qt::Key_AltGr, 108, Qt::GroupSwitchModifier},
    {"Meta", Qt::Key_Meta, 133, Qt::MetaModifier},
    {"Super", Qt::Key_Super_L, 133, Qt::MetaModifier},
    {"Hyper", Qt::Key_Hyper_L, 207, Qt::NoModifier},
    {"Mode switch", Qt::Key_Mode_switch, 203, Qt::GroupSwitchModifier},
    {"Caps Lock", Qt::Key_CapsLock, 66, Qt::NoModifier},
    {"Num Lock", Qt::Key_NumLock, 77, Qt::NoModifier},
};

TEST_F(MainWindowShortcuts, AModifierPressedAloneMovesNoRowWhileAnArrowIsHeld) {
  // Through the window system, which hands the press to the focus widget first. (Alt tapped
  // alone moves the focus to the menu bar, so this goes before the table.)
  QWindow* window = w->peer().frame->windowHandle();
  w->peer().frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  w->InstrumentsList->SetListIndex(EPiano2);
  QTest::keyPress(window, Qt::Key_Down);
  ASSERT_EQ(w->InstrumentsList->ListIndex(), Jazz);
  // A Shift tap between the press and release of Down must not make Down act again, unlike Right
  // pressed while Left is held.
  QTest::keyClick(window, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyRelease(window, Qt::Key_Down);
  EXPECT_EQ(w->InstrumentsList->ListIndex(), Jazz);

  for (const ModifierKey& modifier : kModifierKeys) {
    SCOPED_TRACE(modifier.name);
    w->InstrumentsList->SetListIndex(EPiano2);
    HeldKey down(*w, Qt::Key_Down);
    ASSERT_EQ(w->InstrumentsList->ListIndex(), Jazz);
    engine->ClearSent();
    { HeldKey tapped(*w, modifier.qtKey, modifier.place, {}, modifier.modifiers); }
    EXPECT_EQ(w->InstrumentsList->ListIndex(), Jazz);
    EXPECT_TRUE(engine->Sent().empty()) << "no program change";
  }
}

TEST_F(MainWindowShortcuts, ShiftPressedAfterADigitStoresNothing) {
  HeldKey four(*w, Qt::Key_4, kPlaceOfDigit[4], "4");
  ASSERT_EQ(w->InstrumentsList->ListIndex(), Banjo);
  w->InstrumentsList->SetListIndex(EPiano2);
  { const HeldKey shift = HoldShift(*w); }
  EXPECT_EQ(w->PresetValues[4], Banjo);
  EXPECT_EQ(w->Preset(4).HelpTag(), "Banjo");
  EXPECT_EQ(w->InstrumentsList->ListIndex(), EPiano2);
}

// Qt passes a key that the focus widget ignores on to its parents, up to the window.
TEST_F(MainWindowShortcuts, KeyFromTheWindowSystemActsOnceWhicheverWidgetHasTheFocus) {
  QWidget* frame = w->peer().frame;
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWidget* button = w->Preset(1).peer().widget;
  button->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), button);
  // Button 1 has the focus and ignores P, so the key reaches the window and steps the pitch once,
  // to -1. With no focus widget it steps once more, to -2, so it is never handled twice.
  QTest::keyClick(frame->windowHandle(), Qt::Key_P);
  EXPECT_EQ(w->PitchSlider->Value(), -1);

  button->clearFocus();
  QTest::keyClick(frame->windowHandle(), Qt::Key_P);
  EXPECT_EQ(w->PitchSlider->Value(), -2);
}

// The window's keys are its shortcuts. Button 1, the one button that can take the focus, has it
// from the start; an arrow key typed while it has it makes Qt show that focus as a frame, which
// would read as a second chosen preset beside the one the digit chose.
TEST_F(MainWindowShortcuts, OnlyThePresetChosenByItsKeyLooksChosen) {
  QWidget* frame = w->peer().frame;
  frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
  QWidget* one = w->Preset(1).peer().widget;
  ASSERT_EQ(QApplication::focusWidget(), one);

  QWindow* keys = frame->windowHandle();
  // Down with button 1 focused, then Shift with 3, which stores E.Piano 2's successor row into
  // preset 3 and presses it. The focus must still stay on button 1.
  QTest::keyClick(keys, Qt::Key_Down);
  QTest::keyPress(keys, Qt::Key_Shift, Qt::ShiftModifier);
  QTest::keyClick(keys, Qt::Key_3, Qt::ShiftModifier);
  QTest::keyRelease(keys, Qt::Key_Shift, Qt::ShiftModifier);
  ASSERT_EQ(pressedPreset(), 3);
  ASSERT_EQ(QApplication::focusWidget(), one);

  const QImage withFocus = one->grab().toImage();
  one->clearFocus();
  // The grab with focus must match the grab without it, so button 1 may draw no focus frame.
  EXPECT_TRUE(one->grab().toImage() == withFocus)
      << "button 1 shows that it has the keyboard focus";
}

}  // namespace
}  // namespace melodrome::testing
