#pragma once
// Sequencer events to MIDI messages. An event may come from any client of the sequencer, so
// nothing in it is trusted. The sequencer hands over some messages (a 14-bit controller, a
// registered or non-registered parameter) as one event that stands for two to four controller
// messages; each comes out as a message of its own.
//
// Threads: the MIDI input thread, which owns the decoder.

#include <alsa/asoundlib.h>

#include <memory>
#include <vector>

#include "synth/midi_system.h"

namespace melodrome {

using SequencerEventDecoder = std::unique_ptr<snd_midi_event_t, decltype(&snd_midi_event_free)>;

// A decoder as the input port uses one: every message with its own status byte, since
// messages from different sources interleave. Null when none could be made.
SequencerEventDecoder MakeSequencerEventDecoder();

// The event's messages in order, each with its own status byte; none for an event that
// carries no MIDI message, and none for a SysEx whose data is not in the event as read (any
// length type but variable). The decoder keeps its state between events.
std::vector<MidiBytes> DecodeSequencerEvent(snd_midi_event_t* decoder, const snd_seq_event_t& event);

}  // namespace melodrome
