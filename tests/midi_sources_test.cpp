// The MIDI client at start and as keyboards come and go: every source connected and named.

#include <gtest/gtest.h>

#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"

namespace melodrome::testing {
namespace {

using MidiSources = MainWindowFixture;

TEST_F(MidiSources, NoKeyboardAtStartThenOnePluggedIn) {
  auto& window = open();
  // The client and its port are opened under these names.
  EXPECT_EQ(midi->OpenedName(), "Melodrome");
  EXPECT_EQ(midi->PortName(), "MelodromePort");
  // The status line puts a space before a source name or the warning.
  EXPECT_EQ(window.Warnings->Text(), " No keyboard found");
  EXPECT_TRUE(modals.texts().empty());

  midi->AddSource(0x1400, "USB Keys MIDI 1");
  EXPECT_EQ(window.Warnings->Text(), " USB Keys MIDI 1");
  // A plugged-in source is connected.
  EXPECT_EQ(midi->Connections(), std::vector<std::uint32_t>{0x1400});
}

TEST_F(MidiSources, EveryScanConnectsEverySourcePresentAgain) {
  // Sources present when the window opens; the status line shows the last one scanned.
  initialSources = {{0x1400, "Keys"}, {0x1500, "Pads"}};
  auto& window = open();
  EXPECT_EQ(window.sources.size(), 2u);
  EXPECT_EQ(window.Warnings->Text(), " Pads");

  midi->AddSource(0x1600, "Drums");
  // Each scan appends every source present: two at the start plus three on this scan gives 5.
  EXPECT_EQ(window.sources.size(), 5u);
  EXPECT_EQ(window.Warnings->Text(), " Drums");
  const std::vector<std::uint32_t> connected = {0x1400, 0x1500, 0x1400, 0x1500, 0x1600};
  EXPECT_EQ(midi->Connections(), connected);

  for (std::uint32_t handle : {0x1400u, 0x1500u, 0x1600u}) midi->RemoveSource(handle);
  EXPECT_EQ(window.Warnings->Text(), " No keyboard found");
  // Each removal triggers a rescan that appends the sources left, two, then one, then none, which
  // gives 5 + 2 + 1.
  EXPECT_EQ(window.sources.size(), 5u + 2u + 1u) << "removals rescan; nothing is taken out of the list";
}

TEST_F(MidiSources, ClientThatCannotOpenReportsItsStatusAndThePortsFailure) {
  // Both the client and the port fail, giving one box per failure, in this order.
  midiOpenStatus = -2;
  midiPortStatus = -2;
  initialSources = {{0x1400, "Keys"}};
  auto& window = open();
  const std::vector<std::string> boxes = {"Melodrome initialization failed: -2", "There was an error: -2"};
  EXPECT_EQ(modals.texts(), boxes);
  EXPECT_EQ(window.Warnings->Text(), "Initializing...") << "no scan without a port";
  EXPECT_TRUE(midi->Connections().empty());
  EXPECT_TRUE(window.IsOpen()) << "the synthesizer and the controls work without MIDI";
  EXPECT_TRUE(window.player);
}

TEST_F(MidiSources, PortThatCannotBeCreatedLeavesTheStatusLineAsItWas) {
  // Only the port fails here; the client opens.
  midiPortStatus = -12;
  initialSources = {{0x1400, "Keys"}};
  auto& window = open();
  EXPECT_EQ(modals.texts(), std::vector<std::string>{"There was an error: -12"});
  EXPECT_EQ(window.Warnings->Text(), "Initializing...");
  EXPECT_TRUE(midi->Connections().empty());
}

TEST_F(MidiSources, InputBeforeThePlayerHasStartedIsDroppedAndAfterItPlays) {
  initialSources = {{0x1400, "Keys"}};
  // Input delivered before the player exists, and while it is starting, must not reach the engine.
  beforePlayer = [](FakeMidiSystem& system) { system.Deliver({0x1400, {{0x90, 60, 100}}}); };
  whilePlayerStarts = [](FakeMidiSystem& system) { system.Deliver({0x1400, {{0x90, 61, 100}}}); };
  instruments.clear();  // no default instrument to select: the opening itself sends nothing
  open();
  EXPECT_TRUE(engine->Sent().empty());
  // After the window is open, input from the source is played.
  midi->Deliver({0x1400, {{0x90, 62, 100}}});
  EXPECT_EQ(engine->Sent(), (std::vector<FakeSynthEngine::Message>{{0x90, 62, 100}}));
}

}  // namespace
}  // namespace melodrome::testing
