#include "synth/alsa/sequencer_event_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/sequencer_events.h"

namespace melodrome {
namespace {

using ::testing::IsEmpty;
using Messages = std::vector<MidiBytes>;
using test::SeqController;
using test::SeqNoteOn;
using test::SeqVariable;

struct Case {
  std::string what;
  snd_seq_event_t event;
  Messages expected;
};

TEST(SequencerEventDecodeTest, EveryMessageOfAnEventComesOutOnItsOwn) {
  MidiBytes sysex = {0xF0, 0x7D, 0x01, 0x02, 0xF7};
  const Case cases[] = {
      {"a note", SeqNoteOn(2, 60, 100), {{0x92, 60, 100}}},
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
    const SequencerEventDecoder decoder = MakeSequencerEventDecoder();
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(DecodeSequencerEvent(decoder.get(), c.event), c.expected) << c.what;
  }
}

// Only a variable-length event's data lies in the reader's own buffer. With any other length
// type the pointer is whatever the sending client wrote, an address in its own process or
// none at all, and following it would read this process's memory at random.
TEST(SequencerEventDecodeTest, SysExWithAnyOtherLengthTypeIsDropped) {
  for (const int lengthType :
       {SND_SEQ_EVENT_LENGTH_FIXED, SND_SEQ_EVENT_LENGTH_VARUSR, SND_SEQ_EVENT_LENGTH_MASK}) {
    SCOPED_TRACE(lengthType);
    const SequencerEventDecoder decoder = MakeSequencerEventDecoder();
    ASSERT_NE(decoder, nullptr);
    MidiBytes message{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};
    snd_seq_event_t event = SeqVariable(SND_SEQ_EVENT_SYSEX, message);
    event.flags = static_cast<unsigned char>(lengthType);
    EXPECT_THAT(DecodeSequencerEvent(decoder.get(), event), IsEmpty());
  }
}

}  // namespace
}  // namespace melodrome
