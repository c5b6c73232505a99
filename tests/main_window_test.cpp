// The main window's open sequence, its fatal failures, hiding, and its close at quit.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <fstream>
#include <functional>

#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/shell_fixture.h"
#include "ui/framework/application.h"
#include "ui/framework/event_loop.h"
#include "ui/framework/window_registry.h"

namespace melodrome::testing {
namespace {

using MainWindow = MainWindowFixture;

TEST_F(MainWindow, OpensWithClientAndRunningSynthesizer) {
  auto& window = open();
  EXPECT_TRUE(window.IsOpen());
  EXPECT_TRUE(window.Visible());
  ASSERT_TRUE(window.Client);
  // The MIDI client opens under the program's name, and the synthesizer engine starts exactly
  // once.
  EXPECT_EQ(midi->OpenedName(), "Melodrome");
  ASSERT_TRUE(window.player);
  EXPECT_EQ(engine->StartCount(), 1);
  EXPECT_TRUE(modals.texts().empty());
  // Start values: volume 64, Organ 1 as the default instrument, and preset names indexed from 1
  // with slot 0 empty.
  EXPECT_EQ(window.Volume, 64);
  EXPECT_EQ(window.DefaultInstrumentName, "Organ 1");
  const std::array<std::string, 7> defaults = {"",      "Organ 1", "Piano 1", "E.Piano 1",
                                               "Banjo", "Cello",   "Jazz"};
  EXPECT_EQ(window.PresetInstrument, defaults);
}

TEST_F(MainWindow, AccessorReturnsTheOneOpenWindowUntilItCloses) {
  auto& first = open();
  // Window1() returns the open window rather than making another, which the single engine start
  // confirms.
  EXPECT_EQ(&Window1(), &first);
  EXPECT_EQ(ui::RegisteredWindow("Window1.Window1"), &first);
  EXPECT_EQ(engine->StartCount(), 1) << "a second accessor call must not open a second window";
  ui::Quit();
  // Quit removes the window from the registry under "Window1.Window1".
  EXPECT_EQ(ui::RegisteredWindow("Window1.Window1"), nullptr);
}

TEST_F(MainWindow, ClientThatCannotBeOpenedIsReportedAndOpeningGoesOn) {
  // A client open that fails with -2 shows one message carrying the status. Opening goes on, the
  // player is still made, and no quit starts.
  midiOpenStatus = -2;
  auto& window = open();
  ASSERT_EQ(modals.texts().size(), 1u);
  EXPECT_EQ(modals.texts()[0], "Melodrome initialization failed: -2");
  EXPECT_TRUE(window.IsOpen());
  EXPECT_TRUE(window.player);
  EXPECT_FALSE(ui::Quitting());
}

// One fatal start: which fakes exist, the engine's start status, and the single message expected.
// PrintTo prints only the case's name in failure output.
struct FatalCase {
  const char* name;
  bool makeMidi;
  bool makeEngine;
  int startStatus;
  const char* message;
  friend void PrintTo(const FatalCase& c, std::ostream* out) { *out << c.name; }
};

class MainWindowFatal : public MainWindowFixture, public ::testing::WithParamInterface<FatalCase> {};

TEST_P(MainWindowFatal, ShowsItsMessageAndQuitsWithoutWritingAnything) {
  const FatalCase& c = GetParam();
  const auto prefs = configFolder / "Melodrome.prefs";
  { std::ofstream(prefs) << "<Transpose>3</Transpose>"; }
  makeMidi = c.makeMidi;
  makeEngine = c.makeEngine;
  engineStartStatus = c.startStatus;

  auto& window = open();

  ASSERT_EQ(modals.texts().size(), 1u);
  EXPECT_EQ(modals.texts()[0], c.message);
  EXPECT_TRUE(ui::Quitting());
  EXPECT_FALSE(window.IsOpen());
  EXPECT_FALSE(window.Visible());
  EXPECT_EQ(ui::RegisteredWindow("Window1.Window1"), nullptr);
  std::ifstream kept(prefs);
  const std::string content((std::istreambuf_iterator<char>(kept)), {});
  EXPECT_EQ(content, "<Transpose>3</Transpose>");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(configFolder), {}), 1);
  EXPECT_NE(ui::_RuntimeRun(), 0) << "the event loop must not run after a fatal start, which ends in failure";
}

// Each case fails at another step: no MIDI client, no player, or an engine start status of 3.
INSTANTIATE_TEST_SUITE_P(
    EachStep, MainWindowFatal,
    ::testing::Values(FatalCase{"NoClient", false, true, 0, "Could not create input"},
                      FatalCase{"NoPlayer", true, false, 0, "Cannot create player"},
                      FatalCase{"SynthesizerDoesNotStart", true, true, 3,
                                "Melodrome only runs on Mac OS X 10.2 or newer."}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MainWindow, UsersCloseOnlyHidesAndTheWindowComesBack) {
  auto& window = open();
  // A close by the user only hides the window. It stays open and registered, and Window1() still
  // returns it.
  window.Close();
  EXPECT_FALSE(window.Visible());
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(&Window1(), &window);
  EXPECT_FALSE(ui::Quitting());

  window.SetVisible(true);
  EXPECT_TRUE(window.Visible());
  window.Close();
  EXPECT_FALSE(window.Visible());
  EXPECT_TRUE(window.IsOpen()) << "closing again after showing hides again";
}

TEST_F(MainWindow, CancelCloseHidesForTheUserAndLetsTheQuitGoOn) {
  auto& window = open();
  // With false it returns true and hides the window. With true it returns false, so the quit can
  // close the window.
  EXPECT_TRUE(window.Event_CancelClose(false));
  EXPECT_FALSE(window.Visible());
  EXPECT_FALSE(window.Event_CancelClose(true));
}

TEST_F(MainWindow, QuitClosesTheWindowAndEndsTheRun) {
  auto& window = open();
  // Hidden first, so this shows that Quit also closes a hidden window.
  window.SetVisible(false);
  ui::Quit();
  EXPECT_TRUE(ui::Quitting());
  EXPECT_FALSE(window.IsOpen());
  EXPECT_EQ(ui::RegisteredWindow("Window1.Window1"), nullptr);
}

// Something that happens after the quit is posted: a change to the fake MIDI system or an
// activation.
struct LateEvent {
  const char* name;
  std::function<void(FakeMidiSystem&)> raise;
  friend void PrintTo(const LateEvent& e, std::ostream* out) { *out << e.name; }
};

class MainWindowQuitting : public ShellFixture, public ::testing::WithParamInterface<LateEvent> {};

// A change of the MIDI setup or an activation can be waiting on the event loop when the quit
// starts: handled after the main window has closed, it must not open a second one.
TEST_P(MainWindowQuitting, LateEventOpensNoWindowOnceTheQuitHasBegun) {
  FakeMidiSystem& system = *midi;
  // Quit is posted ahead of the late event, so the event is handled with the quit already begun.
  ui::PostToEventLoop([] { ui::Quit(0); });
  ui::PostToEventLoop([&] { GetParam().raise(system); });
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();

  EXPECT_TRUE(ui::Quitting());
  EXPECT_EQ(ui::RegisteredWindow(Window1::ClassName), nullptr) << "a second main window opened";
  // enginesMade counts the fixture's first window, so 1 means no second synthesizer was made.
  EXPECT_EQ(enginesMade, 1) << "a second synthesizer was made";
  EXPECT_TRUE(modals.texts().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EachKind, MainWindowQuitting,
    ::testing::Values(
        LateEvent{"KeyboardPluggedIn", [](FakeMidiSystem& m) { m.AddSource(0x1400, "Keys"); }},
        LateEvent{"KeyboardPulledOut", [](FakeMidiSystem& m) { m.RemoveSource(0x1400); }},
        LateEvent{"Activation", [](FakeMidiSystem&) { ui::RaiseActivate(); }}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace
}  // namespace melodrome::testing
