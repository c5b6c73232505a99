// The main window's keyboard shortcuts. Arrows and the main row's digits are recognised by
// the key's place, so any layout works; letters and "0" by the character typed.

#include <utility>

#include "synth/window1.h"
#include "ui/framework/keyboard.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

// Mac OS virtual key codes and the rows each moves the instrument list by.
constexpr std::pair<int, int> kArrows[] = {{123, -1}, {124, 1}, {125, 1}, {126, -1}};
// The main row's keys 1 to 6, in the order they are tested: 5 wins over 6.
constexpr std::pair<int, int> kDigits[] = {{18, 1}, {19, 2}, {20, 3}, {21, 4}, {23, 5}, {22, 6}};
// The transposition slider's value at which the keyboard's C sounds as the named note.
constexpr std::pair<const char*, int> kKeyLetters[] = {{"C", 0},  {"D", -2}, {"E", -4}, {"F", -5},
                                                       {"G", -7}, {"A", -9}, {"B", -11}};

}  // namespace

bool Window1::Event_KeyDown(const std::string& key) {
  const ui::_Keyboard& keyboard = ui::Keyboard();

  // Each arrow held acts, on the selection the one before left.
  for (const auto& [code, step] : kArrows) {
    if (keyboard.AsyncKeyDown(code)) StepInstrument(step);
  }

  for (const auto& [code, k] : kDigits) {
    if (keyboard.AsyncKeyDown(code)) {
      ActivatePreset(k);
      break;
    }
  }

  // A lower slider value is a higher pitch and a transposition upwards.
  const std::string typed = ui::Uppercase(key);
  if (typed == "P") {
    PitchSlider->SetValue(PitchSlider->Value() - 1);
  } else if (typed == "O") {
    PitchSlider->SetValue(PitchSlider->Value() + 1);
  } else if (typed == "T") {
    TransposeSlider->SetValue(TransposeSlider->Value() - 1);
  } else if (typed == "R") {
    TransposeSlider->SetValue(TransposeSlider->Value() + 1);
  } else if (typed == "0") {
    PitchSlider->SetValue(0);
    TransposeSlider->SetValue(0);
  }

  for (const auto& [letter, value] : kKeyLetters) {
    if (typed == letter) {
      TransposeSlider->SetValue(value);
      break;
    }
  }
  return false;
}

}  // namespace melodrome
