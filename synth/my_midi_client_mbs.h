#pragma once
// The program's MIDI client: a change of the MIDI setup rescans the sources. GUI thread only.

#include "synth/midi_client_mbs.h"

namespace melodrome {

class MyMidiClientMBS : public MidiClientMBS {
 public:
  using MidiClientMBS::MidiClientMBS;

  void Event_ObjectAdded() override;
  void Event_ObjectRemoved() override;
};

}  // namespace melodrome
