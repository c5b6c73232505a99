// Transposition and pitch: what the window shows and the exact tuning messages it sends.

#include <gtest/gtest.h>

#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"
#include "ui/framework/qt/window_peer.h"

namespace melodrome::testing {
namespace {

using Message = FakeSynthEngine::Message;

// kFine and kCoarse are the registered-parameter numbers for fine and coarse tuning, and every
// expected message list in these tests is built from them.
constexpr int kFine = 1;
constexpr int kCoarse = 2;

// One registered parameter as the five control changes on channel 0.
std::vector<Message> Parameter(int number, int value) {
  // Narrows each int to the one-byte fields of Message; every parameter number and value used here
  // lies within 0..127.
  const auto byte = [](int v) { return static_cast<std::uint8_t>(v); };
  // Selects the parameter by its MSB (0x65 = 0) and LSB (0x64 = number), sends the value as data
  // entry (0x06), then sets both selectors to 0x7F so later data-entry messages change nothing.
  // For example, Parameter(kCoarse, 61) is B0 65 00, B0 64 02, B0 06 3D, B0 65 7F, B0 64 7F.
  return {{0xB0, 0x65, 0x00},
          {0xB0, 0x64, byte(number)},
          {0xB0, 0x06, byte(value)},
          {0xB0, 0x65, 0x7F},
          {0xB0, 0x64, 0x7F}};
}

// Concatenates the parts in the order given, so a comparison with the result also checks the order
// of sending.
std::vector<Message> Join(std::initializer_list<std::vector<Message>> parts) {
  std::vector<Message> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class MainWindowTuning : public MainWindowFixture {
 protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    w = &open();
  }
  // SetUp sets this to the window that open() returns; each test drives it and reads the fixture's
  // engine.
  class Window1* w = nullptr;
};

struct TransposeCase {
  int t;
  const char* shown;
  const char* key;
  const char* interval;
  // coarse is 64 minus t, so t = -11 gives 75 and t = 3 gives 61; shown is t with its sign
  // flipped.
  int coarse;
};

TEST_F(MainWindowTuning, TranspositionShowsKeyAndIntervalAndSendsTheCoarseTuningOnly) {
  const TransposeCase cases[] = {
      {-11, "11", "B", "major septime", 75},
      {-2, "2", "D", "major second", 66},
      {-1, "1", "C#/Db", "second", 65},
      {0, "0", "C", "prime", 64},
      {1, "-1", "B", "second", 63},
      {3, "-3", "A", "minor terza", 61},
      {11, "-11", "C#/Db", "major septime", 53},
  };
  for (const TransposeCase& c : cases) {
    SCOPED_TRACE(c.t);
    // Moves the slider somewhere else first so that setting c.t is a change. That is 5 for t = 0,
    // because 0 is already the target.
    w->TransposeSlider->SetValue(c.t == 0 ? 5 : 0);
    engine->ClearSent();
    w->TransposeSlider->SetValue(c.t);
    EXPECT_EQ(w->TransposeSliderValue->Text(), c.shown);
    EXPECT_EQ(w->Key->Text(), c.key);
    EXPECT_EQ(w->TransposeSlider->HelpTag(), c.interval);
    // Only the five coarse messages arrive: with the pitch at its centre, a transposition sends no
    // fine tuning.
    EXPECT_EQ(engine->Sent(), Parameter(kCoarse, c.coarse));
  }
}

struct PitchCase {
  // pitch is the value shown, and the slider is set to its negation. fine is 64 + pitch and coarse
  // is 64 - t, except at pitch 64, where coarse goes one higher and fine is 64; for example, t = 0
  // and pitch 64 give coarse 65 and fine 64.
  int t, pitch, coarse, fine;
};

TEST_F(MainWindowTuning, PitchSendsCoarseThenFineWithTheCentreAtFine64) {
  const PitchCase cases[] = {
      {-11, -64, 75, 0}, {-11, -1, 75, 63}, {-11, 0, 75, 64}, {-11, 1, 75, 65}, {-11, 64, 76, 64},
      {0, -64, 64, 0},   {0, -1, 64, 63},   {0, 0, 64, 64},   {0, 1, 64, 65},   {0, 64, 65, 64},
      {11, -64, 53, 0},  {11, -1, 53, 63},  {11, 0, 53, 64},  {11, 1, 53, 65},  {11, 64, 54, 64},
  };
  for (const PitchCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "t " << c.t << ", P " << c.pitch);
    w->TransposeSlider->SetValue(c.t);
    w->PitchSlider->SetValue(5);  // away from every value tried, so that each set is a change
    engine->ClearSent();
    // The slider holds the negation of the shown pitch, so setting -c.pitch shows c.pitch.
    w->PitchSlider->SetValue(-c.pitch);
    EXPECT_EQ(w->PitchSliderValue->Text(), std::to_string(c.pitch));
    // Each pitch change sends coarse first and then fine, ten messages in all.
    EXPECT_EQ(engine->Sent(), Join({Parameter(kCoarse, c.coarse), Parameter(kFine, c.fine)}));
  }
}

TEST_F(MainWindowTuning, TranspositionWithThePitchMovedResetsThePitch) {
  // A slider value of -10 shows pitch 10, away from the centre.
  w->PitchSlider->SetValue(-10);
  engine->ClearSent();
  w->TransposeSlider->SetValue(3);
  // 0x3D is 61, the coarse value for transposition 3. It is sent twice, followed by fine 0x40 =
  // 64, the centre, as the pitch returns to 0.
  EXPECT_EQ(engine->Sent(),
            Join({Parameter(kCoarse, 0x3D), Parameter(kCoarse, 0x3D), Parameter(kFine, 0x40)}));
  EXPECT_EQ(w->PitchSlider->Value(), 0);
  EXPECT_EQ(w->PitchSliderValue->Text(), "0");
  EXPECT_EQ(w->Key->Text(), "A");
  EXPECT_EQ(w->TransposeSlider->HelpTag(), "minor terza");
}

struct ResetCase {
  const char* name;
  std::function<ui::RectControl&(class Window1&)> control;
  int transpose, pitch;
  // messages is the count expected after the press. Ten is one coarse and one fine parameter, when
  // only the pitch resets; fifteen adds a second coarse parameter, when the transposition resets
  // too.
  std::size_t messages;
};

TEST_F(MainWindowTuning, PressesOnTheLabelsAndTheTranspositionSliderResetASlider) {
  const ResetCase cases[] = {
      {"TransposeSlider", [](class Window1& x) -> ui::RectControl& { return *x.TransposeSlider; },
       3, 0, 10},
      {"StaticText1", [](class Window1& x) -> ui::RectControl& { return *x.StaticText1; }, 0, 0,
       15},
      {"StaticText2", [](class Window1& x) -> ui::RectControl& { return *x.StaticText2; }, 3, 0,
       10},
      {"PitchSliderValue", [](class Window1& x) -> ui::RectControl& { return *x.PitchSliderValue; },
       3, 0, 10},
      {"TransposeSliderValue",
       [](class Window1& x) -> ui::RectControl& { return *x.TransposeSliderValue; }, 0, 0, 15},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The lambda picks the control from the window under test, since each case names a different
    // member.
    ui::RectControl& control = c.control(*w);
    // Both sliders are moved off 0 before each press so that the press has something to reset.
    w->TransposeSlider->SetValue(3);
    w->PitchSlider->SetValue(10);
    engine->ClearSent();
    // Stops this case if the control has no MouseDown handler, before the handler is called.
    ASSERT_TRUE(control.MouseDown);
    // The press is at (2, 2) in the control's own coordinates, and the handler is expected to
    // return false.
    EXPECT_FALSE(control.MouseDown(control, 2, 2));
    EXPECT_EQ(w->TransposeSlider->Value(), c.transpose);
    EXPECT_EQ(w->PitchSlider->Value(), c.pitch);
    EXPECT_EQ(engine->Sent().size(), c.messages);

    // With the slider at 0 already, the same press changes nothing.
    engine->ClearSent();
    EXPECT_FALSE(control.MouseDown(control, 2, 2));
    EXPECT_TRUE(engine->Sent().empty());
  }
}

// The transposition slider's track is drawn at the left of its rectangle; the rest of the
// rectangle is the slider all the same. Presses come through the window, as the user's do,
// at points beside the track that no label covers.
TEST_F(MainWindowTuning, APressBesideTheTranspositionSlidersTrackResetsThePitch) {
  // Points in the content widget's coordinates, each inside the transposition slider's rectangle
  // but beside its track.
  const QPoint points[] = {{165, 108}, {168, 186}, {140, 120}, {120, 180}};
  QWidget* frame = w->peer().frame;
  for (const QPoint& p : points) {
    SCOPED_TRACE(std::to_string(p.x()) + ", " + std::to_string(p.y()));
    w->PitchSlider->SetValue(10);
    // QTest delivers to the frame's window handle, so the point is mapped from content to frame
    // coordinates.
    const QPoint at = w->peer().content->mapTo(frame, p);
    QTest::mousePress(frame->windowHandle(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(frame->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_EQ(w->PitchSlider->Value(), 0);
    EXPECT_EQ(w->TransposeSlider->Value(), 0) << "a press beside the track moves nothing";
  }
}

}  // namespace
}  // namespace melodrome::testing
