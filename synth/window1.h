#pragma once
// The main window: the single owner of the keyboard synthesizer's state, the MIDI client
// and the synthesizer player, for the whole run. Its user's close only hides it; the quit
// sequence closes it. GUI thread only, unless a member says otherwise.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "synth/midi_playback_mbs.h"
#include "synth/my_midi_client_mbs.h"
#include "synth/my_midi_port.h"
#include "ui/framework/bevel_button.h"
#include "ui/framework/canvas.h"
#include "ui/framework/line.h"
#include "ui/framework/popup_menu.h"
#include "ui/framework/slider.h"
#include "ui/framework/static_text.h"
#include "ui/framework/window.h"

namespace melodrome {

class Window1 : public ui::Window {
 public:
  // The element class of the preset buttons' control array.
  class Preset : public ui::BevelButton {
   public:
    Preset(ui::Window& owner, int index);
  };

  // The registry's key for the one main window.
  static constexpr const char* ClassName = "Window1.Window1";

  Window1() = default;
  // Stops MIDI input before the player and the port go.
  ~Window1() override;

  std::unique_ptr<MidiClientMBS> Client;
  std::unique_ptr<MyMidiPort> port;
  // Every source connected so far, one entry per connection made.
  std::vector<std::shared_ptr<MidiEndpointMBS>> sources;
  std::unique_ptr<MidiPlaybackMBS> player;
  // Element k (1..6): the instrument-list row preset k recalls. Element 0 belongs to no preset.
  std::array<int, 7> PresetValues{};
  bool ExternalFlag = false;
  // Element k (1..6): the instrument name wanted for preset k. Element 0 belongs to no preset.
  std::array<std::string, 7> PresetInstrument;
  // The instrument chosen when the preferences name none that the synthesizer has.
  static constexpr const char* StandardInstrumentName = "Organ 1";
  std::string DefaultInstrumentName = StandardInstrumentName;
  // The channel volume; the MIDI input thread writes it.
  std::atomic<std::int32_t> Volume{64};
  // What the MIDI input thread reaches of this window.
  MidiInputTarget midiInput{.volume = Volume};

  // The controls, in creation order; the window owns them.
  ui::PopupMenu* InstrumentsList = nullptr;
  ui::StaticText* Warnings = nullptr;
  ui::Canvas* Canvas1 = nullptr;
  ui::Slider* PitchSlider = nullptr;
  ui::Slider* TransposeSlider = nullptr;
  ui::StaticText* StaticText1 = nullptr;
  ui::StaticText* StaticText2 = nullptr;
  ui::StaticText* Key = nullptr;
  ui::StaticText* PitchSliderValue = nullptr;
  ui::StaticText* TransposeSliderValue = nullptr;
  class Preset& Preset(int index) const { return *presets_.at(static_cast<std::size_t>(index)); }
  ui::Line* Line1 = nullptr;
  ui::Line* Line2 = nullptr;
  ui::StaticText* StaticText3 = nullptr;

  // Window events.
  void Layout() override;
  void CreateControls() override;
  void AddMenuHandlers() override;
  void Event_Open() override;
  void Event_Close() override;
  bool Event_CancelClose(bool appQuitting) override;
  bool Event_KeyDown(const std::string& key) override;
  bool Event_MouseWheel(int x, int y, int deltaX, int deltaY) override;

  // Control events: instruments and presets.
  void InstrumentsList_Change();
  bool InstrumentsList_MouseWheel(int x, int y, int deltaX, int deltaY);
  void Preset_Open(int index);
  void Preset_Action(int index);

  // Control events: transposition and pitch.
  void PitchSlider_ValueChanged();
  void TransposeSlider_ValueChanged();
  bool TransposeSlider_MouseDown(int x, int y);
  bool StaticText1_MouseDown(int x, int y);
  bool StaticText2_MouseDown(int x, int y);
  bool PitchSliderValue_MouseDown(int x, int y);
  bool TransposeSliderValue_MouseDown(int x, int y);

  // Menu actions; each reports the command handled.
  bool _HelpCheckforUpdates_Action();
  bool _FileQuit_Action();
  bool _HelpQuickStart_Action();
  bool _HelpAboutMelodrome_Action();
  bool _HelpMelodromeontheWeb_Action();
  bool _HelpSupport_Action();

  // MIDI client, port and sources.
  void openMidiClient();
  void closeMidiClient();
  void Log(const std::string& text);
  void GetSources();

  // Tuning on channel 0, as registered parameters.
  void SetCoarseTuning(int value);
  void SetFineTuning(int value);

  // Presets.
  void SetPreset(int k, int row, const std::string& name);
  void ActivatePreset(int k);

  // The preferences file.
  void ReadPreferences();
  void SavePreferences();
  static std::optional<std::string> IniGet(const std::string& key, const std::string& text);
  static std::string IniPut(const std::string& key, const std::string& value);
  static std::string IniPut(const std::string& key, std::int32_t value);

 private:
  void _CreateControls0();
  std::array<class Preset*, 7> presets_{};

  // Instruments and presets: the list build of the open sequence, one distinct name per row.
  using InstrumentIDs = std::map<std::string, std::int32_t>;
  void CollectInstruments(InstrumentIDs& ids, std::vector<std::string>& names) const;
  void FillInstrumentsList(const InstrumentIDs& ids, const std::vector<std::string>& names);
  // Moves the instrument selection by that many rows, stopping at the first and the last.
  void StepInstrument(int rows);
};

// The open main window, or a new one, built and opened in full. The accessor bears the
// class's name, so outside the class the type is spelled `class Window1`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
class Window1& Window1();
#pragma GCC diagnostic pop

}  // namespace melodrome
