// Transposition and pitch: the sliders, the labels that reset them, and the tuning sent
// on channel 0 as the registered parameters channel coarse tuning and channel fine tuning.

#include <array>
#include <cstdlib>

#include "synth/window1.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

// Index 11 - t: the note a played C sounds as.
constexpr std::array<const char*, 23> KeyNames = {
    "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B", "C",
    "C#/Db", "D", "D#/Eb", "E", "F", "F#/Gb", "G", "G#/Ab", "A", "A#/Bb", "B"};

// Index |t|: up and down by the same step share a name.
constexpr std::array<const char*, 12> IntervalNames = {
    "prime",
    "second",
    "major second",
    "minor terza",
    "major terza",
    "quart",
    "major quart / minor quint",
    "quint",
    "major quint",
    "sext",
    "septime",
    "major septime",
};

constexpr int kControlChange = 0xB0;  // on channel 0
constexpr int kRegisteredParameterMSB = 101;
constexpr int kRegisteredParameterLSB = 100;
constexpr int kDataEntryMSB = 6;
constexpr int kFineTuning = 1;
constexpr int kCoarseTuning = 2;

void SendRegisteredParameter(int parameter, int value) {
  MidiPlaybackMBS& player = *melodrome::Window1().player;
  player.SendMidiEvent(kControlChange, kRegisteredParameterMSB, 0, 0);
  player.SendMidiEvent(kControlChange, kRegisteredParameterLSB, parameter, 0);
  player.SendMidiEvent(kControlChange, kDataEntryMSB, value, 0);
  // The null parameter: later data entries change nothing.
  player.SendMidiEvent(kControlChange, kRegisteredParameterMSB, 127, 0);
  player.SendMidiEvent(kControlChange, kRegisteredParameterLSB, 127, 0);
}

}  // namespace

void Window1::SetCoarseTuning(int value) { SendRegisteredParameter(kCoarseTuning, value); }
void Window1::SetFineTuning(int value) { SendRegisteredParameter(kFineTuning, value); }

// The slider's minimum is the highest transposition: the window shows and sends -t.
void Window1::TransposeSlider_ValueChanged() {
  const int t = TransposeSlider->Value();
  TransposeSliderValue->SetText(ui::Str(-t));
  Key->SetText(KeyNames.at(static_cast<std::size_t>(11 - t)));
  SetCoarseTuning(64 - t);
  TransposeSlider->SetHelpTag(IntervalNames.at(static_cast<std::size_t>(std::abs(t))));
  PitchSlider->SetValue(0);
}

// Fine tuning 64 is the centre and each step 100/64 cent, so 64 x coarse + fine moves by one
// per step of the pitch P, with P = 0 exactly the transposition and P = 64 one semitone up.
void Window1::PitchSlider_ValueChanged() {
  const int pitch = -PitchSlider->Value();
  PitchSliderValue->SetText(ui::Str(pitch));
  const int t = TransposeSlider->Value();
  if (pitch < 64) {
    SetCoarseTuning(64 - t);
    SetFineTuning(64 + pitch);
  } else {
    SetCoarseTuning(65 - t);
    SetFineTuning(64);
  }
}

// A press on the transposition slider resets the pitch, then moves the slider as usual.
bool Window1::TransposeSlider_MouseDown(int, int) {
  PitchSlider->SetValue(0);
  return false;
}

bool Window1::StaticText1_MouseDown(int, int) {
  TransposeSlider->SetValue(0);
  return false;
}

bool Window1::StaticText2_MouseDown(int, int) {
  PitchSlider->SetValue(0);
  return false;
}

bool Window1::PitchSliderValue_MouseDown(int, int) {
  PitchSlider->SetValue(0);
  return false;
}

bool Window1::TransposeSliderValue_MouseDown(int, int) {
  TransposeSlider->SetValue(0);
  return false;
}

}  // namespace melodrome
