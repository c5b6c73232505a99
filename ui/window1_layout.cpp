// The main window's look: design values and the nineteen controls in creation order.
// Later controls lie above earlier ones where they overlap.

#include "shell/menubar1.h"
#include "synth/window1.h"
#include "ui/picture_cache.h"

namespace melodrome {

namespace {

constexpr ui::Color kWhite = ui::Color::FromRGB(0xFFFFFF);
constexpr ui::Color kLightGrey = ui::Color::FromRGB(0xE8E8E8);
constexpr ui::Color kLineGrey = ui::Color::FromRGB(0xAAAAAA);

// Adds a StaticText, then sets its bounds, text, alignment and colour, and returns it so the
// caller can keep a pointer and attach handlers.
ui::StaticText& label(ui::Window& window, const char* name, int left, int top, int width,
                      int height, const char* text, ui::Color color,
                      int align = ui::StaticText::AlignLeft) {
  auto& text_ = window.AddControl<ui::StaticText>(name);
  text_.SetBounds(left, top, width, height);
  text_.SetText(text);
  text_.SetTextAlign(align);
  text_.SetTextColor(color);
  return text_;
}

// The range is symmetric about zero: 64 gives -64 to 64, which is 129 positions. The value starts
// at the centre, and each line or page step moves it by one.
ui::Slider& slider(ui::Window& window, const char* name, int left, int top, int width, int height,
                   int range) {
  auto& s = window.AddControl<ui::Slider>(name);
  s.SetBounds(left, top, width, height);
  s.SetRange(-range, range);
  s.SetValue(0);
  s.SetLineStep(1);
  s.SetPageStep(1);
  s.SetLiveScroll(false);
  return s;
}

// Draws a one-pixel grey horizontal rule from x 26 to x 238 at height y.
ui::Line& line(ui::Window& window, const char* name, int y) {
  auto& l = window.AddControl<ui::Line>(name);
  l.SetPoints(26, y, 238, y);
  l.SetBorderWidth(1);
  l.SetLineColor(kLineGrey);
  return l;
}

}  // namespace

// The registry calls this before CreateControls. The size of 266 by 308 is the content area, and
// the menu bar sits above it. Only the resize button is turned off.
void Window1::Layout() {
  SetMenuBar(MenuBar1());
  SetPlacement(PlacementDefault);
  SetSize(266, 308);
  SetFrameButtons(/*resizeable=*/false, /*minimize=*/true, /*close=*/true);
  SetBackColor(ui::Color::FromRGB(0x000000));
  SetTitle("Melodrome Varnel Vederav");
  // This only marks the design as visible. BuildWindow shows the window after Event_Open.
  SetVisible(true);
}

void Window1::CreateControls() { _CreateControls0(); }

void Window1::_CreateControls0() {
  // The window owns each control in controls_, so these raw pointers stay valid for as long as the
  // window does.
  InstrumentsList = &AddControl<ui::PopupMenu>("InstrumentsList");
  InstrumentsList->SetBounds(103, 24, 135, 20);
  InstrumentsList->SetListIndex(0);
  InstrumentsList->Change = [this](ui::PopupMenu&) { InstrumentsList_Change(); };
  InstrumentsList->MouseWheel = [this](ui::RectControl&, int x, int y, int deltaX, int deltaY) {
    return InstrumentsList_MouseWheel(x, y, deltaX, deltaY);
  };

  Warnings = &label(*this, "Warnings", 103, 52, 135, 20, "Initializing...", kLightGrey);

  Canvas1 = &AddControl<ui::Canvas>("Canvas1");
  // The picture is shared and already carries its mask. It is null when resource 168 cannot be
  // read. The 48 by 48 bounds match the picture's size.
  Canvas1->SetBackdrop(ambersolid48kb());
  Canvas1->SetBounds(28, 20, 48, 48);
  Canvas1->SetAcceptFocus(false);

  PitchSlider = &slider(*this, "PitchSlider", 28, 104, 84, 85, 64);
  PitchSlider->ValueChanged = [this](ui::Slider&) { PitchSlider_ValueChanged(); };

  TransposeSlider = &slider(*this, "TransposeSlider", 98, 104, 73, 85, 11);
  TransposeSlider->ValueChanged = [this](ui::Slider&) { TransposeSlider_ValueChanged(); };
  TransposeSlider->MouseDown = [this](ui::RectControl&, int x, int y) {
    return TransposeSlider_MouseDown(x, y);
  };

  StaticText1 = &label(*this, "StaticText1", 98, 200, 64, 16, "Transpose", kWhite);
  StaticText1->MouseDown = [this](ui::RectControl&, int x, int y) {
    return StaticText1_MouseDown(x, y);
  };
  StaticText2 = &label(*this, "StaticText2", 28, 200, 41, 16, "Pitch", kWhite);
  StaticText2->MouseDown = [this](ui::RectControl&, int x, int y) {
    return StaticText2_MouseDown(x, y);
  };
  Key = &label(*this, "Key", 150, 136, 64, 21, "C", kLightGrey);
  PitchSliderValue = &label(*this, "PitchSliderValue", 56, 136, 35, 20, "0", kWhite);
  PitchSliderValue->MouseDown = [this](ui::RectControl&, int x, int y) {
    return PitchSliderValue_MouseDown(x, y);
  };
  TransposeSliderValue = &label(*this, "TransposeSliderValue", 125, 136, 35, 20, "0", kWhite);
  TransposeSliderValue->MouseDown = [this](ui::RectControl&, int x, int y) {
    return TransposeSliderValue_MouseDown(x, y);
  };

  // Slot 0 is unused, so that preset i takes designLefts[i]; for example, preset 2 sits at x 71.
  static constexpr int designLefts[] = {0, 27, 71, 103, 143, 178, 214};
  for (int i = 1; i <= 6; ++i) {
    // All six buttons share the name "Preset" and take i as their index. The handlers pass Index()
    // so each can tell which button fired. presets_.at needs at least seven slots.
    auto& button = AddControl<class Preset>("Preset", i);
    presets_.at(static_cast<std::size_t>(i)) = &button;
    button.SetBounds(designLefts[i], 251, 32, 22);
    button.SetCaption("1");
    button.SetValue(false);
    button.SetAcceptFocus(i == 1);
    button.Open = [this](ui::RectControl& c) { Preset_Open(c.Index()); };
    button.Action = [this](ui::BevelButton& b) { Preset_Action(b.Index()); };
  }

  // Line2 at y 80 separates the canvas, which ends at 68, from the sliders at 104. Line1 at y 228
  // lies between the labels, which end at 216, and the presets at 251.
  Line1 = &line(*this, "Line1", 228);
  Line2 = &line(*this, "Line2", 80);

  // The label is centred across x 23 to 246, just below the preset buttons, which end at y 273.
  StaticText3 = &label(*this, "StaticText3", 23, 284, 223, 20, "Presets", kWhite,
                       ui::StaticText::AlignCenter);
}

}  // namespace melodrome
