// The framework's windows: construction order, the single-instance registry, closing and quitting.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "ui/framework/application.h"
#include "ui/framework/menu.h"
#include "ui/framework/static_text.h"
#include "ui/framework/window_registry.h"

namespace {

// This is a shared log of framework callbacks in the order they ran; SetUp clears it for each
// test.
std::vector<std::string> journal;

// Every overridden event of this window appends to journal. cancelQuit is what Event_CancelClose
// returns, and quitFromClose makes Event_Close call Quit again from inside the quit.
class JournalWindow : public ui::Window {
 public:
  bool cancelQuit = false;
  bool quitFromClose = false;

  void Layout() override { journal.push_back("Layout"); }
  void CreateControls() override {
    journal.push_back("CreateControls");
    auto& label = AddControl<ui::StaticText>("Label");
    // The label's Open handler shows when controls open relative to the window's own events.
    label.Open = [](ui::RectControl&) { journal.push_back("Label.Open"); };
  }
  void AddMenuHandlers() override {
    journal.push_back("AddMenuHandlers");
    _AddMenuHandler("Item", [] {
      journal.push_back("Item");
      return true;
    });
  }
  void Event_Open() override {
    // Records whether the registry already holds this window by the time Event_Open runs.
    journal.push_back(ui::RegisteredWindow("Journal") == this ? "Open registered" : "Open unregistered");
  }
  bool Event_CancelClose(bool quitting) override {
    journal.push_back(quitting ? "CancelClose(quitting)" : "CancelClose(user)");
    return cancelQuit;
  }
  void Event_Close() override {
    journal.push_back("Close");
    if (quitFromClose) ui::Quit();
  }
};

class FrameworkWindow : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }
  // The runtime is shut down after each test so that windows and quit state left by one test do
  // not carry into the next.
  void TearDown() override { ui::RuntimeShutdown(); }
};

TEST_F(FrameworkWindow, IsRegisteredAndBuiltInOrderBeforeItOpens) {
  auto& window = ui::ImplicitInstance<JournalWindow>("Journal");
  // Layout comes first, then the controls and the menu handlers; the controls open before the
  // window does, and the window is already registered by then.
  const std::vector<std::string> expected = {"Layout", "CreateControls", "AddMenuHandlers",
                                             "Label.Open", "Open registered"};
  EXPECT_EQ(journal, expected);
  EXPECT_TRUE(window.IsOpen());
  EXPECT_EQ(&ui::ImplicitInstance<JournalWindow>("Journal"), &window);
  EXPECT_EQ(journal.size(), expected.size()) << "the second accessor call built nothing";
}

TEST_F(FrameworkWindow, ClosedWindowLeavesTheRegistryAndANewOneIsBuilt) {
  auto& first = ui::ImplicitInstance<JournalWindow>("Journal");
  first.Close();
  EXPECT_EQ(ui::RegisteredWindow("Journal"), nullptr);
  EXPECT_EQ(journal.back(), "Close");
  journal.clear();
  ui::ImplicitInstance<JournalWindow>("Journal");
  EXPECT_EQ(journal.front(), "Layout");
  QCoreApplication::processEvents();  // the closed window is destroyed here, after its handler
}

TEST_F(FrameworkWindow, QuitClosesEveryWindowOnceAndASecondQuitDoesNothing) {
  auto& window = ui::ImplicitInstance<JournalWindow>("Journal");
  window.quitFromClose = true;
  journal.clear();
  // The second Quit, and the one raised from Event_Close through quitFromClose, must add nothing,
  // so the journal holds one CancelClose and one Close.
  ui::Quit(0);
  ui::Quit(0);
  const std::vector<std::string> expected = {"CancelClose(quitting)", "Close"};
  EXPECT_EQ(journal, expected);
  EXPECT_TRUE(ui::Quitting());
  // Once quitting, _RuntimeRun must return the exit code passed to Quit, 0 here.
  EXPECT_EQ(ui::_RuntimeRun(), 0);
}

TEST_F(FrameworkWindow, CancelCloseTrueStopsTheQuit) {
  auto& window = ui::ImplicitInstance<JournalWindow>("Journal");
  window.cancelQuit = true;
  journal.clear();
  ui::Quit(0);
  // A true from Event_CancelClose stops the quit at this window: no Close runs, Quitting stays
  // false and the window stays open.
  EXPECT_EQ(journal, std::vector<std::string>{"CancelClose(quitting)"});
  EXPECT_FALSE(ui::Quitting());
  EXPECT_TRUE(window.IsOpen());
}

TEST_F(FrameworkWindow, MenuChoiceRunsTheHandlerRegisteredUnderTheItemsName) {
  ui::ImplicitInstance<JournalWindow>("Journal");
  journal.clear();
  ui::MenuItem item;
  item.Name = "Item";
  // ChooseMenuItem runs the handler registered under the item's Name and returns its result; a
  // name with no handler returns false.
  EXPECT_TRUE(ui::ChooseMenuItem(item));
  EXPECT_EQ(journal, std::vector<std::string>{"Item"});
  item.Name = "Unregistered";
  EXPECT_FALSE(ui::ChooseMenuItem(item));
}

TEST_F(FrameworkWindow, QuitItemWithoutHandlerQuits) {
  ui::ImplicitInstance<JournalWindow>("Journal");
  ui::QuitMenuItem quit;
  // A QuitMenuItem whose name has no handler must still quit and count as handled.
  quit.Name = "NoHandlerForThis";
  EXPECT_TRUE(ui::ChooseMenuItem(quit));
  EXPECT_TRUE(ui::Quitting());
}

}  // namespace

namespace {

class CountingApp : public ui::Application {
 public:
  int activations = 0;
  void Event_Activate() override { ++activations; }
};

TEST_F(FrameworkWindow, ActivationReachesTheApplicationButNotWhileQuitting) {
  CountingApp app;
  // The application object is registered by hand, then activation is raised once before Quit and
  // once after it.
  ui::_RuntimeRegisterAppObject(app);
  ui::RaiseActivate();
  EXPECT_EQ(app.activations, 1);
  ui::Quit(0);
  ui::RaiseActivate();
  EXPECT_EQ(app.activations, 1) << "a window reopened by a late activation would outlive the quit";
}

}  // namespace
