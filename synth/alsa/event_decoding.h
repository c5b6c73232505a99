#pragma once
// The MIDI messages that one sequencer event carries. The sequencer hands over some of them
// (a 14-bit controller, a registered or non-registered parameter) as one event that stands
// for two to four controller messages; each comes out as a message of its own.
//
// Threads: a decoder keeps state, so one thread at a time per decoder (the input thread).

#include <alsa/asoundlib.h>

#include <vector>

#include "synth/midi_system.h"

namespace melodrome {

// The event's messages in order, each with its own status byte; none for an event that
// carries no MIDI. The decoder must have been told to write every status byte
// (snd_midi_event_no_status(decoder, 1)).
std::vector<MidiBytes> DecodeEvent(snd_midi_event_t* decoder, const snd_seq_event_t& event);

}  // namespace melodrome
