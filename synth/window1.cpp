#include "synth/window1.h"

#include <algorithm>

#include "synth/component_pack.h"
#include "ui/framework/application.h"
#include "ui/framework/msg_box.h"
#include "ui/framework/text.h"
#include "ui/framework/window_registry.h"

namespace melodrome {
namespace {

// A start that fails ends the program with this status, so that whatever launched it learns
// of the failure; the message box alone says nothing to a script.
constexpr int kStartFailed = 1;

void EndFailedStart(const char* message) {
  ui::MsgBox(message);
  ui::Quit(kStartFailed);
}

}  // namespace

class Window1& Window1() { return ui::ImplicitInstance<class Window1>(Window1::ClassName); }

Window1::~Window1() {
  midiInput.player.store(nullptr, std::memory_order_release);
  Client.reset();
}

Window1::Preset::Preset(ui::Window& owner, int index) : ui::BevelButton(owner) { SetIndex(index); }

void Window1::Event_Open() {
  InstrumentIDs instrumentIDs;
  std::vector<std::string> instrumentNames;

  auto midi = NewMidiSystem();
  if (!midi) {
    EndFailedStart("Could not create input");
    return;
  }
  Client = std::make_unique<MyMidiClientMBS>(std::move(midi));

  openMidiClient();

  auto engine = NewSynthEngine();
  if (!engine) {
    EndFailedStart("Cannot create player");
    return;
  }
  player = std::make_unique<MidiPlaybackMBS>(std::move(engine));
  // Whatever stops the synthesizer, the message is this one: the cause is on standard error.
  if (!player->Init()) {
    EndFailedStart("Melodrome only runs on Mac OS X 10.2 or newer.");
    return;
  }
  midiInput.player.store(player.get(), std::memory_order_release);

  PresetInstrument = {"", "Organ 1", "Piano 1", "E.Piano 1", "Banjo", "Cello", "Jazz"};
  // The stored names must be in place before the list build looks for them.
  ReadPreferences();
  CollectInstruments(instrumentIDs, instrumentNames);
  std::sort(instrumentNames.begin(), instrumentNames.end());
  FillInstrumentsList(instrumentIDs, instrumentNames);

  for (int i = 2; i <= 6; ++i) Preset(i).SetLeft(Preset(i - 1).Left() + 35);
}

bool Window1::Event_CancelClose(bool appQuitting) {
  if (appQuitting) return false;
  // The user's close only hides the window: the keyboard keeps playing.
  SetVisible(false);
  return true;
}

void Window1::Event_Close() {
  closeMidiClient();
  SavePreferences();
  ui::Quit();
}

bool Window1::Event_MouseWheel(int, int, int, int) { return false; }

}  // namespace melodrome
