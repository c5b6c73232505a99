// The main window's look: its design values and its nineteen controls.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <typeinfo>

#include "shell/menubar1.h"
#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"
#include "ui/framework/canvas.h"
#include "ui/framework/line.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/picture_cache.h"

namespace melodrome::testing {
namespace {

using MainWindowLayout = MainWindowFixture;

// One expected control: the name it reports, its exact type and its rectangle. A line has height 0
// and a width of X2 minus X1, here 238 - 26 = 212.
struct ControlRow {
  const char* name;
  const std::type_info& kind;
  int left, top, width, height;
};

TEST_F(MainWindowLayout, NineteenControlsInCreationOrderWhereTheyBelong) {
  instruments.clear();  // no preset finds its instrument: the buttons keep their design tooltips
  auto& window = open();
  // Rows follow the order in which the window creates its controls, which is the order Control(i)
  // gives them back. The six presets share one name and differ only in left, which steps by 35
  // from 27 to 202.
  const ControlRow rows[] = {
      {"InstrumentsList", typeid(ui::PopupMenu), 103, 24, 135, 20},
      {"Warnings", typeid(ui::StaticText), 103, 52, 135, 20},
      {"Canvas1", typeid(ui::Canvas), 28, 20, 48, 48},
      {"PitchSlider", typeid(ui::Slider), 28, 104, 84, 85},
      {"TransposeSlider", typeid(ui::Slider), 98, 104, 73, 85},
      {"StaticText1", typeid(ui::StaticText), 98, 200, 64, 16},
      {"StaticText2", typeid(ui::StaticText), 28, 200, 41, 16},
      {"Key", typeid(ui::StaticText), 150, 136, 64, 21},
      {"PitchSliderValue", typeid(ui::StaticText), 56, 136, 35, 20},
      {"TransposeSliderValue", typeid(ui::StaticText), 125, 136, 35, 20},
      {"Preset", typeid(class Window1::Preset), 27, 251, 32, 22},
      {"Preset", typeid(class Window1::Preset), 62, 251, 32, 22},
      {"Preset", typeid(class Window1::Preset), 97, 251, 32, 22},
      {"Preset", typeid(class Window1::Preset), 132, 251, 32, 22},
      {"Preset", typeid(class Window1::Preset), 167, 251, 32, 22},
      {"Preset", typeid(class Window1::Preset), 202, 251, 32, 22},
      {"Line1", typeid(ui::Line), 26, 228, 212, 0},
      {"Line2", typeid(ui::Line), 26, 80, 212, 0},
      {"StaticText3", typeid(ui::StaticText), 23, 284, 223, 20},
  };
  // Asserted first so the loop never reads past the window's controls and leaves none unchecked.
  ASSERT_EQ(window.ControlCount(), 19);
  for (int i = 0; i < 19; ++i) {
    const ControlRow& row = rows[i];
    const ui::RectControl& c = window.Control(i);
    SCOPED_TRACE(std::string(row.name) + " at position " + std::to_string(i));
    EXPECT_EQ(c.Name(), row.name);
    // Comparing against the listed type makes a control of the right size but the wrong kind fail
    // here.
    EXPECT_EQ(typeid(c), row.kind);
    EXPECT_EQ(c.Left(), row.left);
    EXPECT_EQ(c.Top(), row.top);
    EXPECT_EQ(c.Width(), row.width);
    EXPECT_EQ(c.Height(), row.height);
    EXPECT_TRUE(c.Visible());
    // With the instruments cleared no preset finds a name, so every help tag, the presets'
    // included, stays empty.
    EXPECT_TRUE(c.HelpTag().empty());
  }
}

TEST_F(MainWindowLayout, TextsColoursAndSliderRanges) {
  midiPortStatus = -19;  // no scan: the status line keeps its design text
  auto& w = open();
  struct Label {
    ui::StaticText* label;
    const char* text;
    std::uint32_t color;
    int align;
  };
  // Colours are 0xRRGGBB values put through FromRGB. Only the Presets caption is centred. The
  // texts are the design texts, which holds only because the status-line scan was stopped above.
  const Label labels[] = {
      {w.Warnings, "Initializing...", 0xE8E8E8, ui::StaticText::AlignLeft},
      {w.StaticText1, "Transpose", 0xFFFFFF, ui::StaticText::AlignLeft},
      {w.StaticText2, "Pitch", 0xFFFFFF, ui::StaticText::AlignLeft},
      {w.Key, "C", 0xE8E8E8, ui::StaticText::AlignLeft},
      {w.PitchSliderValue, "0", 0xFFFFFF, ui::StaticText::AlignLeft},
      {w.TransposeSliderValue, "0", 0xFFFFFF, ui::StaticText::AlignLeft},
      {w.StaticText3, "Presets", 0xFFFFFF, ui::StaticText::AlignCenter},
  };
  for (const Label& l : labels) {
    SCOPED_TRACE(l.label->Name());
    EXPECT_EQ(l.label->Text(), l.text);
    EXPECT_EQ(l.label->TextColor(), ui::Color::FromRGB(l.color));
    EXPECT_EQ(l.label->TextAlign(), l.align);
  }
  // Both lines run from x 26 to 238, matching the 212 width in the control table. Equal Y1 and Y2
  // are what give them height 0.
  for (const ui::Line* line : {w.Line1, w.Line2}) {
    SCOPED_TRACE(line->Name());
    EXPECT_EQ(line->X1(), 26);
    EXPECT_EQ(line->X2(), 238);
    EXPECT_EQ(line->Y1(), line->Y2()) << "level";
  }
  EXPECT_EQ(w.Line1->Y1(), 228);
  EXPECT_EQ(w.Line2->Y1(), 80);
  // Only Line1's colour and border are checked here; the screenshot test finds the same grey on
  // both lines.
  EXPECT_EQ(w.Line1->LineColor(), ui::Color::FromRGB(0xAAAAAA));
  EXPECT_EQ(w.Line1->BorderWidth(), 1);
  EXPECT_EQ(w.PitchSlider->Minimum(), -64);
  EXPECT_EQ(w.PitchSlider->Maximum(), 64);
  EXPECT_EQ(w.PitchSlider->Value(), 0);
  EXPECT_EQ(w.TransposeSlider->Minimum(), -11);
  EXPECT_EQ(w.TransposeSlider->Maximum(), 11);
  EXPECT_EQ(w.TransposeSlider->Value(), 0);
  EXPECT_EQ(w.Canvas1->Backdrop(), ambersolid48kb());
  EXPECT_FALSE(w.Canvas1->AcceptFocus());
}

TEST_F(MainWindowLayout, PresetButtonsShowTheirDigitsUnpressedAndOnlyTheFirstTakesFocus) {
  instruments.clear();  // no preset finds its instrument: the captions keep their design weight
  auto& w = open();
  for (int i = 1; i <= 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w.Preset(i).Index(), i);
    EXPECT_EQ(w.Preset(i).Caption(), std::to_string(i));
    EXPECT_FALSE(w.Preset(i).Value());
    EXPECT_FALSE(w.Preset(i).Bold());
    // Only button 1 accepts focus. The shortcut tests rely on it holding the focus from the start.
    EXPECT_EQ(w.Preset(i).AcceptFocus(), i == 1);
  }
}

TEST_F(MainWindowLayout, DarkFixedWindowWithTheMenuBarAboveItsContent) {
  auto& w = open();
  EXPECT_EQ(w.Title(), "Melodrome Varnel Vederav");
  EXPECT_EQ(w.Width(), 266);
  EXPECT_EQ(w.Height(), 308);
  EXPECT_FALSE(w.Resizeable());
  EXPECT_FALSE(w.MaximizeButton());
  EXPECT_TRUE(w.MinimizeButton());
  EXPECT_EQ(w.MenuBar(), &MenuBar1());

  // The content widget's grab covers only the 266 by 308 design area, without the menu bar. x 130
  // lies between 26 and 238, so the pixels at y 228 and y 80 fall on the two lines.
  const QImage shot = w.peer().content->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(266, 308));
  EXPECT_EQ(shot.pixelColor(5, 5), QColor(0, 0, 0)) << "black background";
  EXPECT_EQ(shot.pixelColor(130, 228), QColor(0xAA, 0xAA, 0xAA)) << "the lower line";
  EXPECT_EQ(shot.pixelColor(130, 80), QColor(0xAA, 0xAA, 0xAA)) << "the upper line";
  // The frame is taller than 308 because the menu bar is added above the content rather than taken
  // from it.
  EXPECT_GT(w.peer().frame->height(), 308) << "the menu bar adds to the window, not the content";
}

}  // namespace
}  // namespace melodrome::testing
