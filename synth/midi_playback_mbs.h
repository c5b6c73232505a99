#pragma once
// The synthesizer player: plays MIDI events on a SynthEngine and lists its instruments.
//
// An Instrument ID packs a bank and a program into 32 bits: bank-select MSB in bits 16-22,
// bank-select LSB in bits 8-14, program in bits 0-6. The bank is MSB * 128 + LSB.
//
// Threads: SendMidiEvent may be called from the GUI thread and the MIDI input thread at
// once; everything else is called on the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/synth_engine.h"

namespace melodrome {

class MidiPlaybackMBS {
 public:
  explicit MidiPlaybackMBS(std::unique_ptr<SynthEngine> engine);

  // Builds and starts the synthesizer. False on failure, with Lasterror() the engine's status.
  bool Init();

  // 0 after success; the engine's status after a failed Init; -1 when there is no running
  // synthesizer or a channel outside 0..15 was given.
  std::int32_t Lasterror() const { return lasterror_; }

  // Plays the event at once, the values unchanged. The offset is always 0 here.
  void SendMidiEvent(int Status, int Data1, int Data2, int OffsetSampleFrame);

  int InstrumentCount() const;
  std::int32_t InstrumentID(int index) const;               // 0 when out of range
  std::string InstrumentName(std::int32_t instrumentID) const;  // "" when unknown

  // On that channel: control change 0 with the ID's MSB, control change 32 with its LSB,
  // then program change with its program. The ID is remembered per channel.
  void SetInstrumentIDOnChannel(int channel, std::int32_t instrumentID);
  std::int32_t InstrumentIDOnChannel(int channel) const;

  static std::int32_t MakeInstrumentID(int bank, int program);

 private:
  std::unique_ptr<SynthEngine> engine_;
  std::atomic<bool> started_ = false;  // read by SendMidiEvent on the MIDI input thread
  std::int32_t lasterror_ = 0;
  std::vector<SynthPreset> presets_;
  std::int32_t channelInstrument_[16] = {};
};

}  // namespace melodrome
