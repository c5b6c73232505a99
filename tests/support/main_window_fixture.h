#pragma once
// Opens the main window on in-process doubles of the MIDI system and the synthesizer, with
// the preferences folder in a fresh temporary folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "synth/window1.h"
#include "tests/doubles/fake_midi_system.h"
#include "tests/doubles/fake_synth_engine.h"
#include "tests/support/modal_watcher.h"

namespace melodrome::testing {

// A few instruments with the names the defaults look for, out of order.
std::vector<SynthPreset> SomeInstruments();

class MainWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What the component pack makes: false makes the factory give nothing.
  bool makeMidi = true;
  bool makeEngine = true;
  int midiOpenStatus = 0;
  int midiPortStatus = 0;
  std::vector<MidiSourceInfo> initialSources;
  // Run while the window opens: once the MIDI system is made and before the player is, and
  // while the synthesizer starts.
  std::function<void(FakeMidiSystem&)> beforePlayer;
  std::function<void(FakeMidiSystem&)> whilePlayerStarts;
  int engineStartStatus = 0;
  // The presets the synthesizer double lists.
  std::vector<SynthPreset> instruments = SomeInstruments();

  // Installs the doubles and opens the main window through its accessor.
  class Window1& open();

  FakeMidiSystem* midi = nullptr;     // the last MIDI system made
  FakeSynthEngine* engine = nullptr;  // the last engine made
  int enginesMade = 0;
  std::filesystem::path configFolder;
  // The preferences file the window reads and writes; writePreferences puts one there.
  std::filesystem::path preferencesFile() const { return configFolder / "Melodrome.prefs"; }
  void writePreferences(const std::string& content) const;
  ModalWatcher modals;
};

}  // namespace melodrome::testing
