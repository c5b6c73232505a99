#pragma once
// The program's input port: every message a keyboard sends arrives here and goes on to the
// synthesizer unchanged.
//
// Threads: constructed on the GUI thread; Event_Read runs on the MIDI input thread and
// touches no widget. It reaches the player only once the main window has published it.

#include <atomic>
#include <cstdint>

#include "synth/midi_playback_mbs.h"
#include "synth/midi_port_mbs.h"

namespace melodrome {

// What the input thread may reach of the main window: the started player and the volume.
struct MidiInputTarget {
  // None until the player has been created and started: input before then is dropped.
  std::atomic<MidiPlaybackMBS*> player{nullptr};
  std::atomic<std::int32_t>& volume;
};

class MyMidiPort : public MidiPortMBS {
 public:
  explicit MyMidiPort(MidiInputTarget& target) : target_(target) {}

  void Event_Read(const MidiEndpointMBS& source, const MidiPacketListMBS& packets) override;

  // Read events handled so far; shown only in trace lines. Unsigned, so that past its largest
  // value it starts again from 0 rather than overflow.
  std::uint32_t count = 0;

 private:
  MidiInputTarget& target_;
};

}  // namespace melodrome
