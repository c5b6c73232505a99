#pragma once
// The program's MIDI client. GUI thread only.

#include "synth/midi_client_mbs.h"

namespace melodrome {

class MyMidiClientMBS : public MidiClientMBS {
 public:
  using MidiClientMBS::MidiClientMBS;
};

}  // namespace melodrome
