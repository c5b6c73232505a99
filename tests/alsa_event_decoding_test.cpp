/*
 * Checks that DecodeEvent turns one ALSA sequencer event into the list of MIDI messages it stands
 * for, one entry per message, using a fresh decoder built by NewDecoder for each case.
 */
#include "synth/alsa/event_decoding.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/sequencer_events.h"

namespace melodrome {
namespace {

using Messages = std::vector<MidiBytes>;
using test::SeqController;
using test::SeqNoteOn;
using test::SeqVariable;

struct DecoderFree {
  void operator()(snd_midi_event_t* decoder) const { snd_midi_event_free(decoder); }
};
using Decoder = std::unique_ptr<snd_midi_event_t, DecoderFree>;

Decoder NewDecoder() {
  snd_midi_event_t* decoder = nullptr;
  EXPECT_EQ(snd_midi_event_new(0, &decoder), 0);
  // Running status is off, so every message starts with its own status byte; the 14-bit case's
  // repeated 0xB3 depends on this.
  snd_midi_event_no_status(decoder, 1);
  return Decoder(decoder);
}

struct Case {
  std::string what;
  snd_seq_event_t event;
  Messages expected;
};

TEST(AlsaEventDecodingTest, EveryMessageOfAnEventComesOutOnItsOwn) {
  MidiBytes sysex = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
  // In the 14-bit case the value 0x1234 >> 1 is 0x91A: its top seven bits, 0x12, go to controller
  // 7, and its low seven bits, 0x1A, go to controller 39, which is 7 + 32.
  const Case cases[] = {
      {"a note", SeqNoteOn(0, 60, 100), {{0x90, 60, 100}}},
      {"a 14-bit controller: its coarse and its fine part",
       SeqController(SND_SEQ_EVENT_CONTROL14, 3, 7, 0x1234 >> 1), {{0xB3, 7, 0x12}, {0xB3, 39, 0x1A}}},
      {"a 14-bit event for a controller without a fine part",
       SeqController(SND_SEQ_EVENT_CONTROL14, 3, 64, 127), {{0xB3, 64, 127}}},
      {"a registered parameter: number and data, coarse and fine",
       SeqController(SND_SEQ_EVENT_REGPARAM, 0, 1 << 7 | 2, 3 << 7 | 4),
       {{0xB0, 0x65, 1}, {0xB0, 0x64, 2}, {0xB0, 0x06, 3}, {0xB0, 0x26, 4}}},
      {"a non-registered parameter", SeqController(SND_SEQ_EVENT_NONREGPARAM, 15, 5 << 7 | 6, 7 << 7 | 8),
       {{0xBF, 0x63, 5}, {0xBF, 0x62, 6}, {0xBF, 0x06, 7}, {0xBF, 0x26, 8}}},
      {"a SysEx, whole", SeqVariable(SND_SEQ_EVENT_SYSEX, sysex), {sysex}},
      {"an event without MIDI", SeqController(SND_SEQ_EVENT_ECHO, 0, 0, 0), {}},
  };
  for (const Case& c : cases) {
    // Each case gets a new decoder, so nothing one case leaves in a decoder reaches the next.
    const Decoder decoder = NewDecoder();
    EXPECT_EQ(DecodeEvent(decoder.get(), c.event), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace melodrome
