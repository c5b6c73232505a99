#pragma once
// Sequencer events as a client of the ALSA sequencer sends them, for the tests of the ALSA
// back end. A variable-length event points into bytes the caller keeps.

#include <alsa/asoundlib.h>

#include "synth/midi_system.h"

namespace melodrome::test {

inline snd_seq_event_t SeqNoteOn(unsigned char channel, unsigned char note, unsigned char velocity) {
  snd_seq_event_t event{};
  event.type = SND_SEQ_EVENT_NOTEON;
  event.data.note.channel = channel;
  event.data.note.note = note;
  event.data.note.velocity = velocity;
  return event;
}

// A controller event of any kind: a plain or 14-bit controller, an RPN or NRPN.
inline snd_seq_event_t SeqController(snd_seq_event_type_t type, unsigned char channel, unsigned int param,
                                     int value) {
  snd_seq_event_t event{};
  event.type = type;
  event.data.control.channel = channel;
  event.data.control.param = param;
  event.data.control.value = value;
  return event;
}

inline snd_seq_event_t SeqVariable(snd_seq_event_type_t type, MidiBytes& bytes) {
  snd_seq_event_t event{};
  event.type = type;
  event.flags = SND_SEQ_EVENT_LENGTH_VARIABLE;
  event.data.ext.len = static_cast<unsigned int>(bytes.size());
  event.data.ext.ptr = bytes.data();
  return event;
}

}  // namespace melodrome::test
