#pragma once
// Sequencer events to MIDI bytes. An event may come from any client of the sequencer, so
// nothing in it is trusted.
//
// Threads: the MIDI input thread, which owns the decoder.

#include <alsa/asoundlib.h>

#include <memory>

#include "synth/midi_system.h"

namespace melodrome {

using SequencerEventDecoder = std::unique_ptr<snd_midi_event_t, decltype(&snd_midi_event_free)>;

// A decoder as the input port uses one: every message with its own status byte. Null when
// none could be made.
SequencerEventDecoder MakeSequencerEventDecoder();

// The MIDI bytes of one event; empty for events that carry no MIDI message, and for a SysEx
// whose data is not in the event as read (any length type but variable). The decoder
// keeps the state that running status needs between events.
MidiBytes DecodeSequencerEvent(snd_midi_event_t* decoder, const snd_seq_event_t& event);

}  // namespace melodrome
