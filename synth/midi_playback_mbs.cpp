/*
 * Wraps a SynthEngine as the player. Init starts the engine once and keeps its preset list, which
 * the instrument queries read. SendMidiEvent and SetInstrumentIDOnChannel reach the engine only
 * after a successful Init. An instrument ID packs bank MSB, bank LSB and program into three bytes,
 * and SetInstrumentIDOnChannel unpacks it into MIDI messages.
 */
#include "synth/midi_playback_mbs.h"

#include <utility>

namespace melodrome {
namespace {

bool IsChannel(int channel) { return channel >= 0 && channel <= 15; }
bool IsByte(int value) { return value >= 0 && value <= 0xFF; }

}  // namespace

MidiPlaybackMBS::MidiPlaybackMBS(std::unique_ptr<SynthEngine> engine)
    : engine_(std::move(engine)) {}

bool MidiPlaybackMBS::Init() {
  // A second Init neither restarts the engine nor rereads the presets.
  if (started_) return true;
  const int status = engine_->Start();
  if (status != 0) {
    lasterror_ = status;
    return false;
  }
  presets_ = engine_->Presets();
  lasterror_ = 0;
  started_ = true;
  return true;
}

void MidiPlaybackMBS::SendMidiEvent(int Status, int Data1, int Data2, int /*OffsetSampleFrame*/) {
  // Called from the MIDI input thread too, so it leaves Lasterror alone. A value that is
  // no MIDI byte cannot be passed on unchanged, so the event is dropped.
  if (!started_ || !IsByte(Status) || !IsByte(Data1) || !IsByte(Data2)) return;
  engine_->Send(static_cast<std::uint8_t>(Status), static_cast<std::uint8_t>(Data1),
                static_cast<std::uint8_t>(Data2));
}

int MidiPlaybackMBS::InstrumentCount() const { return static_cast<int>(presets_.size()); }

std::int32_t MidiPlaybackMBS::InstrumentID(int index) const {
  if (index < 0 || index >= InstrumentCount()) return 0;
  const SynthPreset& preset = presets_[static_cast<std::size_t>(index)];
  return MakeInstrumentID(preset.bank, preset.program);
}

std::string MidiPlaybackMBS::InstrumentName(std::int32_t instrumentID) const {
  for (const SynthPreset& preset : presets_) {
    if (MakeInstrumentID(preset.bank, preset.program) == instrumentID) return preset.name;
  }
  // No preset with that ID, or none loaded, gives an empty name.
  return "";
}

void MidiPlaybackMBS::SetInstrumentIDOnChannel(int channel, std::int32_t instrumentID) {
  if (!started_ || !IsChannel(channel)) {
    lasterror_ = -1;
    return;
  }
  // Sends bank select MSB (controller 0), then LSB (controller 32), then the program change; ID
  // 0x010203 sends bank bytes 1 and 2 and program 3.
  const auto controlChange = static_cast<std::uint8_t>(0xB0 | channel);
  const auto programChange = static_cast<std::uint8_t>(0xC0 | channel);
  engine_->Send(controlChange, 0, static_cast<std::uint8_t>((instrumentID >> 16) & 0x7F));
  engine_->Send(controlChange, 32, static_cast<std::uint8_t>((instrumentID >> 8) & 0x7F));
  engine_->Send(programChange, static_cast<std::uint8_t>(instrumentID & 0x7F), 0);
  channelInstrument_[channel] = instrumentID;
  lasterror_ = 0;
}

std::int32_t MidiPlaybackMBS::InstrumentIDOnChannel(int channel) const {
  return IsChannel(channel) ? channelInstrument_[channel] : 0;
}

// Bank 130 splits into 1 above and 2 within the low seven bits, so with program 5 the ID is
// 0x010205.
std::int32_t MidiPlaybackMBS::MakeInstrumentID(int bank, int program) {
  return (((bank >> 7) & 0x7F) << 16) | ((bank & 0x7F) << 8) | (program & 0x7F);
}

}  // namespace melodrome
