#pragma once
// The software synthesizer behind the player: FluidSynth in the program, an in-process
// double in tests. The player (MidiPlaybackMBS) owns one engine for the whole run.
//
// Threads: Start and Presets are called on the GUI thread. Send is called on the GUI
// thread and on the MIDI input thread, possibly at the same time, and must be safe for that.

#include <cstdint>
#include <string>
#include <vector>

namespace melodrome {

struct SynthPreset {
  int bank = 0;     // full bank number, 0..16383; drum kits are bank 128
  int program = 0;  // 0..127
  std::string name;
};

class SynthEngine {
 public:
  virtual ~SynthEngine() = default;

  // Builds the synthesizer and starts its audio output. Returns 0 on success, else a
  // nonzero status; the cause has then been written to standard error.
  virtual int Start() = 0;

  // Plays one channel message at once. Data bytes the message does not use are ignored.
  virtual void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) = 0;

  // Every preset of the loaded SoundFont, in the SoundFont's order. Empty before Start.
  virtual std::vector<SynthPreset> Presets() const = 0;
};

}  // namespace melodrome
