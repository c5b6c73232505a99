// Start-up in its fixed order, the run, activation and the end of the run.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "app/melodrome_app.h"
#include "app/startup.h"
#include "shell/menubar1.h"
#include "synth/debug_message.h"
#include "synth/window1.h"
#include "tests/doubles/fake_midi_system.h"
#include "tests/doubles/fake_synth_engine.h"
#include "tests/support/modal_watcher.h"
#include "ui/framework/event_loop.h"
#include "ui/framework/file_type.h"
#include "ui/framework/single_instance.h"
#include "ui/framework/window_registry.h"

namespace melodrome {
namespace {

// Each test gets its own config folder, named by process id, through XDG_CONFIG_HOME, and starts
// with traces switched on so that the start-up can be seen switching them off.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override {
    config = std::filesystem::temp_directory_path() / ("melodrome-startup-" + std::to_string(::getpid()));
    std::filesystem::create_directories(config);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    DebugMessageEnableMBS(true);
  }
  void TearDown() override { std::filesystem::remove_all(config); }

  // The components _Main builds from. The synthesizer is made when the main window opens, so its
  // factory takes a snapshot of what start-up has registered by then.
  ComponentPack doubles() {
    return {.NewMidiSystem = [] { return std::make_unique<FakeMidiSystem>(); },
            .NewSynthEngine = [this] {
              // The main window opens last: everything before it is in place by now.
              seenAtPlayer.fileTypes = ui::RegisteredFileTypes();
              seenAtPlayer.app = ui::RegisteredApplication();
              seenAtPlayer.appMenuBarIsTheOne = seenAtPlayer.app && seenAtPlayer.app->MenuBar() == &MenuBar1();
              auto engine = std::make_unique<FakeSynthEngine>();
              // A test sets engineStartStatus to a nonzero value to make the synthesizer's start
              // fail.
              engine->SetStartStatus(engineStartStatus);
              return engine;
            }};
  }

  struct {
    std::vector<std::string> fileTypes;
    ui::Application* app = nullptr;
    bool appMenuBarIsTheOne = false;
  } seenAtPlayer;
  int engineStartStatus = 0;
  std::filesystem::path config;
  // Collects the text of every modal message box shown during the run.
  testing::ModalWatcher modals;
};

TEST_F(Startup, RunsInOrderThenServesEventsUntilQuit) {
  bool checkedInLoop = false;
  // Posted before _Main runs, so it runs only once the event loop serves events. Quit(0) ends the
  // loop, and _Main returns that 0.
  ui::PostToEventLoop([&] {
    checkedInLoop = true;
    EXPECT_FALSE(DebugMessagesEnabled()) << "the application's Open switched the traces off";
    EXPECT_EQ(&App(), ui::RegisteredApplication());
    EXPECT_EQ(Window1().MenuBar(), &MenuBar1());
    EXPECT_TRUE(Window1().IsOpen());
    EXPECT_TRUE(Window1().player);
    ui::Quit(0);
  });

  EXPECT_EQ(_Main(doubles()), 0);

  EXPECT_TRUE(checkedInLoop);
  // Exactly one file type is registered before the player is made.
  EXPECT_EQ(seenAtPlayer.fileTypes, std::vector<std::string>{"text;;TEXT;R*ch"});
  EXPECT_NE(seenAtPlayer.app, nullptr);
  EXPECT_TRUE(seenAtPlayer.appMenuBarIsTheOne);
  // Once _Main has returned, both the file type and the application have been withdrawn.
  EXPECT_TRUE(ui::RegisteredFileTypes().empty()) << "the file type is withdrawn at exit";
  EXPECT_EQ(ui::RegisteredApplication(), nullptr);
  EXPECT_TRUE(modals.texts().empty());
}

// A launcher, or scripts/run, learns of a start that failed from the exit status alone: the
// message box says the same whatever failed, and the cause is on standard error.
TEST_F(Startup, ASynthesizerThatDoesNotStartEndsTheProgramWithAFailureStatus) {
  // Any nonzero status makes the start fail. The message box text is the same whatever the value.
  engineStartStatus = 3;
  EXPECT_NE(_Main(doubles()), 0);
  EXPECT_EQ(modals.texts(), std::vector<std::string>{"Melodrome only runs on Mac OS X 10.2 or newer."});
  EXPECT_EQ(ui::RegisteredApplication(), nullptr);
}

TEST_F(Startup, TerminationSignalRunsTheQuitSequence) {
  // Raised from inside the loop, the signal ends the run like a quit: _Main returns 0 and the main
  // window is unregistered.
  ui::PostToEventLoop([] { std::raise(SIGTERM); });
  EXPECT_EQ(_Main(doubles()), 0);
  EXPECT_EQ(ui::RegisteredWindow(Window1::ClassName), nullptr);
}

TEST_F(Startup, ActivationShowsTheHiddenMainWindowAgain) {
  const std::string key = "melodrome-test-" + std::to_string(::getpid());
  std::unique_ptr<ui::InstanceListener> listener;
  ui::PostToEventLoop([&] {
    auto& window = Window1();
    // Closing only hides the main window. It is still there to be shown again by the activation.
    window.Close();
    EXPECT_FALSE(window.Visible());
    listener = ui::ListenForActivations(key);
    ASSERT_TRUE(listener);
    // A second start of the program hands its activation over and ends.
    EXPECT_TRUE(ui::ActivateRunningInstance(key));
    // The check is posted two turns of the loop later, which leaves the listener room to take the
    // activation and show the window before it runs.
    ui::PostToEventLoop([&] {
      ui::PostToEventLoop([&] {
        EXPECT_TRUE(Window1().Visible());
        ui::Quit(0);
      });
    });
  });
  EXPECT_EQ(_Main(doubles()), 0);
  EXPECT_FALSE(ui::ActivateRunningInstance(key + "-nobody")) << "nothing listens under another key";
}

}  // namespace
}  // namespace melodrome
