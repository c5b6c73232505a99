// The input port's Read event: which messages reach the synthesizer, once each, in order.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "synth/debug_message.h"
#include "synth/midi_playback_mbs.h"
#include "synth/my_midi_port.h"
#include "tests/doubles/fake_synth_engine.h"
#include "ui/framework/text.h"

namespace melodrome {
namespace {

using Message = FakeSynthEngine::Message;

class MidiInput : public ::testing::Test {
 protected:
  // The player owns the fake engine, and engine keeps a raw pointer to it for reading what was
  // sent.
  void SetUp() override {
    auto made = std::make_unique<FakeSynthEngine>();
    engine = made.get();
    player = std::make_unique<MidiPlaybackMBS>(std::move(made));
    // Init starts the engine; the later tests rely on the player being started.
    ASSERT_TRUE(player->Init());
    // The port reaches the player through target, so storing it here lets input through to the
    // engine.
    target.player.store(player.get());
    // Collects traces in the order they are written; TearDown clears the sink because the lambda
    // captures this.
    SetDebugMessageSink([this](const std::string& line) { traces.push_back(line); });
    DebugMessageEnableMBS(true);
  }
  void TearDown() override { SetDebugMessageSink({}); }

  // Each call is one Read event from the given endpoint, 0x2A unless stated, and the first trace
  // shows that handle in hexadecimal.
  void read(std::vector<MidiBytes> packets, std::uint32_t source = 0x2A) {
    port.Event_Read(MidiEndpointMBS(source, ""), MidiPacketListMBS(packets));
  }

  FakeSynthEngine* engine = nullptr;
  std::unique_ptr<MidiPlaybackMBS> player;
  // Starts at 64; channel-volume messages from the port change it.
  std::atomic<std::int32_t> volume{64};
  // target refers to volume, which is declared before it and so is constructed first.
  MidiInputTarget target{.volume = volume};
  MyMidiPort port{target};
  std::vector<std::string> traces;
};

TEST_F(MidiInput, OneNoteOnReachesThePlayerOnceWithItsTraces) {
  // With count at 6, this event is number 7, and every trace of the event begins with that number.
  port.count = 6;
  read({{0x90, 60, 100}});
  EXPECT_EQ(engine->Sent(), (std::vector<Message>{{0x90, 60, 100}}));
  // In order: the endpoint handle, the event number with the packet count, packet index 0, then
  // insertrow and finished.
  const std::vector<std::string> expected = {"endpoint.Handle: 2A", "7 1 packets.", "7 0", "7 insertrow",
                                             "7 finished. "};
  EXPECT_EQ(traces, expected);
}

// The count runs for as long as the program does: past the largest int it goes on, and at the end
// of its range it starts again from 0, without undefined behaviour.
TEST_F(MidiInput, EventNumberGoesOnPastTheLargestIntAndWrapsToZero) {
  using Count = decltype(port.count);
  struct Boundary {
    Count before;
    std::string numberAfter;
  };
  const Boundary cases[] = {
      {static_cast<Count>(std::numeric_limits<std::int32_t>::max()), "2147483648"},
      {std::numeric_limits<Count>::max(), "0"},
  };
  for (const Boundary& c : cases) {
    SCOPED_TRACE(c.numberAfter);
    traces.clear();
    port.count = c.before;
    read({{0x90, 60, 100}});
    // The second trace carries the new event number.
    ASSERT_GE(traces.size(), 2u);
    EXPECT_EQ(traces[1], c.numberAfter + " 1 packets.");
    EXPECT_EQ(ui::Str(port.count), c.numberAfter);
  }
}

TEST_F(MidiInput, TwentyNotesPlayInListOrder) {
  std::vector<MidiBytes> packets;
  std::vector<Message> expected;
  // Keys 40 to 59, one note-on per packet.
  for (std::uint8_t key = 40; key < 60; ++key) {
    packets.push_back({0x90, key, 90});
    expected.push_back({0x90, key, 90});
  }
  read(packets);
  EXPECT_EQ(engine->Sent(), expected);
}

struct PacketCase {
  const char* name;
  std::vector<MidiBytes> packets;
  std::vector<Message> sent;
  bool somethingElse;
  friend void PrintTo(const PacketCase& c, std::ostream* out) { *out << c.name; }
};

class MidiInputPackets : public MidiInput, public ::testing::WithParamInterface<PacketCase> {};

TEST_P(MidiInputPackets, FirstMessageOfEachPacketGoesOnUnchanged) {
  const PacketCase& c = GetParam();
  read(c.packets);
  EXPECT_EQ(engine->Sent(), c.sent);
  // The event number is 1 in a fresh fixture. Only the program change, clock and sysex cases
  // expect this trace.
  const bool traced = std::find(traces.begin(), traces.end(), "1 something else") != traces.end();
  EXPECT_EQ(traced, c.somethingElse);
  // Every packet's index is traced, dropped or skipped ones too.
  for (std::size_t i = 0; i < c.packets.size(); ++i)
    EXPECT_NE(std::find(traces.begin(), traces.end(), "1 " + std::to_string(i)), traces.end());
}

INSTANTIATE_TEST_SUITE_P(
    Packets, MidiInputPackets,
    ::testing::Values(
        PacketCase{"ActiveSensingDropped", {{0xFE}, {0x80, 60, 0}}, {{0x80, 60, 0}}, false},
        PacketCase{"SixBytesPlayOnlyTheFirstNote", {{0x90, 60, 100, 0x90, 64, 100}}, {{0x90, 60, 100}}, false},
        PacketCase{"EmptyPacketSkipped", {{}, {0x90, 62, 80}}, {{0x90, 62, 80}}, false},
        PacketCase{"ShortProgramChange", {{0xC0, 5}}, {{0xC0, 5, 0}}, true},
        PacketCase{"OneByteClock", {{0xF8}}, {{0xF8, 0, 0}}, true},
        PacketCase{"SysexSendsItsFirstThreeBytes", {{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}, {{0xF0, 0x7E, 0x7F}}, true},
        PacketCase{"PitchBendAndNoteOff", {{0xE3, 0, 64}, {0x8F, 1, 2}}, {{0xE3, 0, 64}, {0x8F, 1, 2}}, false}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MidiInput, ChannelVolumeOnAnyChannelIsKept) {
  // Control 7 on channel 5 sets volume to 100, while control 10 leaves it alone; the engine
  // receives both.
  read({{0xB5, 7, 100}, {0xB5, 10, 3}});
  EXPECT_EQ(volume.load(), 100);
  EXPECT_EQ(engine->Sent(), (std::vector<Message>{{0xB5, 7, 100}, {0xB5, 10, 3}}));
}

TEST_F(MidiInput, NothingReachesAPlayerThatIsNotThereYet) {
  // With no player, nothing reaches the engine, but the volume still follows control 7.
  target.player.store(nullptr);
  read({{0x90, 60, 100}, {0xB0, 7, 90}});
  EXPECT_TRUE(engine->Sent().empty());
  EXPECT_EQ(volume.load(), 90);
}

TEST_F(MidiInput, TracesAreNotWrittenWhileSwitchedOff) {
  DebugMessageEnableMBS(false);
  read({{0x90, 60, 100}});
  DebugMessageEnableMBS(true);
  EXPECT_TRUE(traces.empty());
  EXPECT_EQ(engine->Sent().size(), 1u);
}

TEST_F(MidiInput, InputThreadAndGuiThreadShareThePlayer) {
  DebugMessageEnableMBS(false);
  // The input thread and this thread send at the same time, 100 messages each, so 200 arrive.
  std::thread input([this] {
    for (std::uint8_t key = 0; key < 100; ++key) read({{0x90, key, 1}});
  });
  for (int i = 0; i < 100; ++i) player->SendMidiEvent(0xB0, 101, 0, 0);
  input.join();
  DebugMessageEnableMBS(true);
  const auto sent = engine->Sent();
  EXPECT_EQ(sent.size(), 200u);
  std::uint8_t nextKey = 0;
  for (const Message& m : sent) {
    // Only the input thread sends notes, so their keys must rise by one each time.
    if (m.status == 0x90) {
      EXPECT_EQ(m.data1, nextKey++) << "input keeps its order";
    }
  }
  // Each read counts one event.
  EXPECT_EQ(port.count, 100);
}

}  // namespace
}  // namespace melodrome
