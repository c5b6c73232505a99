// The instrument list and the six preset buttons.

#include <algorithm>

#include "synth/window1.h"
#include "ui/framework/keyboard.h"
#include "ui/framework/text.h"

namespace melodrome {

void Window1::CollectInstruments(InstrumentIDs& ids, std::vector<std::string>& names) const {
  const int count = player->InstrumentCount();
  for (int i = 0; i < count; ++i) {
    const std::int32_t id = player->InstrumentID(i);
    const std::string name = ui::Trim(player->InstrumentName(id));
    // Of several instruments with one name, the first keeps it.
    if (ids.emplace(name, id).second) names.push_back(name);
  }
}

void Window1::FillInstrumentsList(const InstrumentIDs& ids, const std::vector<std::string>& names) {
  // A stored name that no instrument bears would select nothing, and the quit would store the
  // empty name for every later start: the standard instrument it is, as with no stored name.
  if (!ids.contains(DefaultInstrumentName)) DefaultInstrumentName = StandardInstrumentName;
  for (const std::string& name : names) {
    InstrumentsList->AddRow(name);
    const int row = InstrumentsList->ListCount() - 1;
    InstrumentsList->SetRowTag(row, ids.at(name));
    if (name == DefaultInstrumentName) InstrumentsList->SetListIndex(row);
    // Where several presets want one name, only the lowest-numbered gets it.
    for (int k = 1; k <= 6; ++k) {
      if (name == PresetInstrument.at(static_cast<std::size_t>(k))) {
        SetPreset(k, row, name);
        break;
      }
    }
  }
}

void Window1::InstrumentsList_Change() {
  const int row = InstrumentsList->ListIndex();
  if (row < 0) return;
  player->SetInstrumentIDOnChannel(0, InstrumentsList->RowTag(row));
  // A recall leaves the pressed button to ActivatePreset; any other change releases them all.
  if (ExternalFlag) {
    ExternalFlag = false;
    return;
  }
  for (int k = 1; k <= 6; ++k) Preset(k).SetValue(false);
}

void Window1::StepInstrument(int rows) {
  InstrumentsList->SetListIndex(std::max(
      std::min(InstrumentsList->ListIndex() + rows, InstrumentsList->ListCount() - 1), 0));
}

bool Window1::InstrumentsList_MouseWheel(int, int, int, int deltaY) {
  StepInstrument(deltaY);
  return false;
}

void Window1::Preset_Open(int index) { Preset(index).SetCaption(ui::Str(index)); }

void Window1::Preset_Action(int index) { ActivatePreset(index); }

void Window1::SetPreset(int k, int row, const std::string& name) {
  Preset(k).SetHelpTag(name);
  PresetValues.at(static_cast<std::size_t>(k)) = row;
  Preset(k).SetBold(true);
}

void Window1::ActivatePreset(int k) {
  // The Shift key as it is now, not as it was for the click or key that led here.
  if (ui::Keyboard().AsyncShiftKey()) {
    SetPreset(k, InstrumentsList->ListIndex(), InstrumentsList->Text());
  } else {
    ExternalFlag = true;
    InstrumentsList->SetListIndex(PresetValues.at(static_cast<std::size_t>(k)));
  }
  for (int j = 1; j <= 6; ++j) Preset(j).SetValue(j == k);
}

}  // namespace melodrome
