/*
 * Tests the MIDI player against a fake engine: instrument IDs that pack a bank and a program, the
 * instrument remembered per channel, the error value in Lasterror, the preset list, and events
 * passed on unchanged from one or two threads. The fixture builds a player that owns the fake
 * engine, with five presets, and keeps a raw pointer to the engine to read what was sent. Most
 * tests call Init first. Those that call it late or make it fail show that nothing reaches the
 * engine until a start succeeds.
 */
#include "synth/midi_playback_mbs.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "tests/doubles/fake_synth_engine.h"

namespace melodrome {
namespace {

using Message = FakeSynthEngine::Message;

class MidiPlaybackTest : public ::testing::Test {
 protected:
  MidiPlaybackTest() {
    auto engine = std::make_unique<FakeSynthEngine>();
    engine_ = engine.get();
    // Presets as bank, program and name; the last uses the largest bank, 16383, and the largest
    // program, 127.
    engine_->SetPresets({{0, 0, "Piano 1"}, {0, 4, "E.Piano 1"}, {1, 4, "Bank One"},
                         {128, 0, "Standard"}, {16383, 127, "Last"}});
    // The player takes ownership of the engine, so engine_ is valid only while player_ exists.
    player_ = std::make_unique<MidiPlaybackMBS>(std::move(engine));
  }

  FakeSynthEngine* engine_;
  std::unique_ptr<MidiPlaybackMBS> player_;
};

// Bank-select MSB in bits 16-22, LSB in bits 8-14, program in bits 0-6; on the wire
// CC0 = MSB, CC32 = LSB, then the program change.
TEST_F(MidiPlaybackTest, InstrumentIdEncodesBankAndProgramAndSelectsThemInOrder) {
  struct Case {
    int bank, program;
    std::int32_t id;
    std::uint8_t msb, lsb;
  };
  // A bank splits into MSB = bank / 128 and LSB = bank % 128. Bank 129 is MSB 1 and LSB 1, and
  // with program 25 the ID is 0x010119.
  const Case cases[] = {
      {0, 0, 0x000000, 0, 0},          {0, 127, 0x00007F, 0, 0},
      {1, 4, 0x000104, 0, 1},          {127, 5, 0x007F05, 0, 127},
      {128, 0, 0x010000, 1, 0},        {129, 25, 0x010119, 1, 1},
      {16256, 3, 0x7F0003, 127, 0},    {16383, 127, 0x7F7F7F, 127, 127},
  };
  ASSERT_TRUE(player_->Init());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bank " << c.bank << " program " << c.program);
    EXPECT_EQ(MidiPlaybackMBS::MakeInstrumentID(c.bank, c.program), c.id);
    // Cleared for each case so that Sent holds only this case's three messages.
    engine_->ClearSent();
    player_->SetInstrumentIDOnChannel(9, c.id);
    // Channel 9 appears in the status's low nibble: B9 for the two bank selects and C9 for the
    // program change.
    EXPECT_EQ(engine_->Sent(),
              (std::vector<Message>{{0xB9, 0, c.msb},
                                    {0xB9, 32, c.lsb},
                                    {0xC9, static_cast<std::uint8_t>(c.program), 0}}));
    EXPECT_EQ(player_->InstrumentIDOnChannel(9), c.id);
    EXPECT_EQ(player_->Lasterror(), 0);
  }
}

TEST_F(MidiPlaybackTest, InstrumentIsRememberedPerChannel) {
  ASSERT_TRUE(player_->Init());
  player_->SetInstrumentIDOnChannel(0, 0x010000);
  player_->SetInstrumentIDOnChannel(15, 0x000004);
  EXPECT_EQ(player_->InstrumentIDOnChannel(0), 0x010000);
  EXPECT_EQ(player_->InstrumentIDOnChannel(15), 0x000004);
  EXPECT_EQ(player_->InstrumentIDOnChannel(1), 0);
  // The last message is channel 15's program change, 0xCF, with program 4.
  EXPECT_EQ(engine_->Sent().back(), (Message{0xCF, 4, 0}));
}

TEST_F(MidiPlaybackTest, ChannelOutsideRangeSendsNothingAndSetsLasterror) {
  ASSERT_TRUE(player_->Init());
  // The valid channels are 0 to 15; -1, 16 and 1000 are each refused.
  for (int channel : {-1, 16, 1000}) {
    SCOPED_TRACE(channel);
    player_->SetInstrumentIDOnChannel(channel, 0x010000);
    EXPECT_EQ(player_->Lasterror(), -1);
    EXPECT_EQ(player_->InstrumentIDOnChannel(channel), 0);
  }
  EXPECT_TRUE(engine_->Sent().empty());

  // A call on a valid channel sets Lasterror back to 0.
  player_->SetInstrumentIDOnChannel(3, 0x010000);
  EXPECT_EQ(player_->Lasterror(), 0);
}

TEST_F(MidiPlaybackTest, NothingReachesTheEngineBeforeInit) {
  // Before Init, the event and the instrument change are dropped and Lasterror is -1.
  player_->SendMidiEvent(0x90, 60, 100, 0);
  player_->SetInstrumentIDOnChannel(0, 0x010000);
  EXPECT_EQ(player_->Lasterror(), -1);
  EXPECT_EQ(player_->InstrumentIDOnChannel(0), 0);
  EXPECT_EQ(player_->InstrumentCount(), 0);
  EXPECT_EQ(engine_->StartCount(), 0);
  EXPECT_TRUE(engine_->Sent().empty());
}

TEST_F(MidiPlaybackTest, FailedInitReportsTheEngineStatusAndDropsEvents) {
  // The engine's start status becomes Lasterror, and a later Init tries the start again.
  engine_->SetStartStatus(3);
  EXPECT_FALSE(player_->Init());
  EXPECT_EQ(player_->Lasterror(), 3);
  player_->SendMidiEvent(0x90, 60, 100, 0);
  EXPECT_TRUE(engine_->Sent().empty());
  EXPECT_EQ(player_->InstrumentCount(), 0);

  engine_->SetStartStatus(0);
  EXPECT_TRUE(player_->Init());
  EXPECT_EQ(player_->Lasterror(), 0);
  EXPECT_EQ(player_->InstrumentCount(), 5);
}

TEST_F(MidiPlaybackTest, InitStartsTheEngineOnce) {
  EXPECT_TRUE(player_->Init());
  EXPECT_TRUE(player_->Init());
  // The second Init does not start the engine again.
  EXPECT_EQ(engine_->StartCount(), 1);
}

TEST_F(MidiPlaybackTest, ListsEveryPresetByIdAndName) {
  ASSERT_TRUE(player_->Init());
  ASSERT_EQ(player_->InstrumentCount(), 5);
  const std::int32_t ids[] = {0x000000, 0x000004, 0x000104, 0x010000, 0x7F7F7F};
  const char* names[] = {"Piano 1", "E.Piano 1", "Bank One", "Standard", "Last"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(player_->InstrumentID(i), ids[i]) << i;
    EXPECT_EQ(player_->InstrumentName(ids[i]), names[i]) << i;
  }
  // Indices outside 0..4 give ID 0.
  EXPECT_EQ(player_->InstrumentID(-1), 0);
  EXPECT_EQ(player_->InstrumentID(5), 0);
  EXPECT_EQ(player_->InstrumentName(0x000005), "");   // program not in the list
  EXPECT_EQ(player_->InstrumentName(0x000100), "");   // bank 1 has only program 4
}

TEST_F(MidiPlaybackTest, EventsPassUnchanged) {
  ASSERT_TRUE(player_->Init());
  const std::vector<Message> events = {
      {0x93, 60, 110}, {0x83, 60, 0},  {0xA1, 64, 90}, {0xBF, 7, 100},
      {0xC0, 19, 0},   {0xD2, 45, 0},  {0xE5, 0, 64},  {0xFF, 0, 0}};
  for (const Message& e : events) player_->SendMidiEvent(e.status, e.data1, e.data2, 0);
  EXPECT_EQ(engine_->Sent(), events);
}

TEST_F(MidiPlaybackTest, ValuesThatAreNoMidiBytesAreDropped) {
  ASSERT_TRUE(player_->Init());
  // Each call has one value outside 0..255: the status 0x190, a data1 of -1, or a data2 of 256.
  player_->SendMidiEvent(0x190, 60, 100, 0);
  player_->SendMidiEvent(0x90, -1, 100, 0);
  player_->SendMidiEvent(0x90, 60, 256, 0);
  EXPECT_TRUE(engine_->Sent().empty());
}

TEST_F(MidiPlaybackTest, EventsFromTwoThreadsAllArriveInTheirOrder) {
  ASSERT_TRUE(player_->Init());
  constexpr int kPerThread = 500;
  // Each thread sends 500 note-ons on its own channel, with keys counting 0 to 127 and starting
  // over.
  auto play = [this](int channel) {
    for (int i = 0; i < kPerThread; ++i) player_->SendMidiEvent(0x90 | channel, i % 128, 1, 0);
  };
  std::thread gui(play, 0);
  std::thread midiInput(play, 1);
  gui.join();
  midiInput.join();

  const std::vector<Message> sent = engine_->Sent();
  ASSERT_EQ(sent.size(), 2u * kPerThread);
  int next[2] = {0, 0};
  for (const Message& m : sent) {
    // The channel in the low nibble picks the counter of the thread that sent the message, so the
    // two streams may interleave but each must keep its own order.
    int& expected = next[m.status & 0x0F];
    EXPECT_EQ(m.data1, expected % 128);
    ++expected;
  }
}

}  // namespace
}  // namespace melodrome
