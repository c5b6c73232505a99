#include "synth/alsa/sequencer_event_decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>

namespace melodrome {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

snd_seq_event_t SysExEvent(int lengthType, std::uint8_t* data, std::size_t size) {
  snd_seq_event_t event{};
  event.type = SND_SEQ_EVENT_SYSEX;
  event.flags = static_cast<unsigned char>(lengthType);
  event.data.ext.len = static_cast<unsigned int>(size);
  event.data.ext.ptr = data;
  return event;
}

TEST(SequencerEventDecodeTest, ChannelMessageCarriesItsStatus) {
  const SequencerEventDecoder decoder = MakeSequencerEventDecoder();
  ASSERT_NE(decoder, nullptr);
  snd_seq_event_t event{};
  event.type = SND_SEQ_EVENT_NOTEON;
  event.data.note.channel = 2;
  event.data.note.note = 60;
  event.data.note.velocity = 100;
  EXPECT_THAT(DecodeSequencerEvent(decoder.get(), event), ElementsAre(0x92, 60, 100));
}

TEST(SequencerEventDecodeTest, VariableLengthSysExIsDecodedWhole) {
  const SequencerEventDecoder decoder = MakeSequencerEventDecoder();
  ASSERT_NE(decoder, nullptr);
  std::array<std::uint8_t, 20> message{0xF0, 0x7E, 0x7F, 0x09, 0x01};
  message.back() = 0xF7;
  const snd_seq_event_t event =
      SysExEvent(SND_SEQ_EVENT_LENGTH_VARIABLE, message.data(), message.size());
  const MidiBytes decoded = DecodeSequencerEvent(decoder.get(), event);
  EXPECT_EQ(decoded, MidiBytes(message.begin(), message.end()));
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
    std::array<std::uint8_t, 6> message{0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};
    const snd_seq_event_t event = SysExEvent(lengthType, message.data(), message.size());
    EXPECT_THAT(DecodeSequencerEvent(decoder.get(), event), IsEmpty());
  }
}

}  // namespace
}  // namespace melodrome
