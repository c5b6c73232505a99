// The menu bar's tree and the main window's six menu commands, chosen as the user does.

#include <gtest/gtest.h>

#include <QApplication>
#include <QObject>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/about_box.h"
#include "shell/check_for_updates.h"
#include "shell/help_window.h"
#include "shell/menubar1.h"
#include "shell/settings.h"
#include "tests/support/local_http_server.h"
#include "tests/support/shell_fixture.h"
#include "ui/framework/edit_field.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/window_registry.h"

namespace melodrome::testing {
namespace {

// One expected menu item: the name it is looked up by, its kind, its label, its shortcut text and
// whether it enables itself.
struct ItemRow {
  const char* name;
  ui::MenuItem::Kind kind;
  const char* text;
  const char* shortcut;
  bool autoEnable;
};

// SCOPED_TRACE names the row in any failure, because the same checks run for every item.
void ExpectItem(const ui::MenuItem& item, const ItemRow& row) {
  SCOPED_TRACE(row.name);
  EXPECT_EQ(item.Name, row.name);
  EXPECT_EQ(item.kind(), row.kind);
  EXPECT_EQ(item.Text, row.text);
  EXPECT_EQ(item.Shortcut, row.shortcut);
  EXPECT_EQ(item.AutoEnable, row.autoEnable);
}

TEST(MenuBar, HoldsFileThenHelpWithTheirItemsInOrder) {
  // Each call of MenuBar1() yields the same instance, which the next line checks; ReleaseMenuBar1
  // lets it go at the end of the test.
  class MenuBar1& bar = MenuBar1();
  EXPECT_EQ(&MenuBar1(), &bar);
  using K = ui::MenuItem::Kind;
  // Two top-level menus, File first and then Help.
  ASSERT_EQ(bar.Count(), 2);
  ExpectItem(bar.Item(0), {"FileMenu", K::Normal, "&File", "", false});
  ExpectItem(bar.Item(1), {"HelpMenu", K::Normal, "Help", "", true});

  const ItemRow file[] = {{"FileQuit", K::Quit, "Quit", "Cmd+Q", true}};
  const ItemRow help[] = {
      {"HelpAboutMelodrome", K::Apple, "About Melodrome", "", true},
      {"HelpQuickStart", K::Normal, "Quick Start", "", true},
      {"HelpCheckforUpdates", K::Apple, "Check for Updates", "", true},
      {"UntitledSeparator", K::Normal, "-", "", true},
      {"HelpMelodromeontheWeb", K::Normal, "Melodrome on the Web", "", true},
      {"HelpSupport", K::Normal, "Support", "", true},
  };
  ASSERT_EQ(bar.Item(0).Count(), 1);
  ExpectItem(bar.Item(0).Item(0), file[0]);
  ASSERT_EQ(bar.Item(1).Count(), 6);
  for (int i = 0; i < 6; ++i) ExpectItem(bar.Item(1).Item(i), help[i]);
  ReleaseMenuBar1();
}

class MenuActions : public ShellFixture {
 protected:
  // Chooses the item as a click in the menu does.
  static bool choose(const char* menu, const char* item) {
    // Looks up the menu and then the item by name on the shared menu bar, and returns
    // ChooseMenuItem's result, which the tests expect to be true.
    return ui::ChooseMenuItem(*MenuBar1().Child(menu)->Child(item));
  }
};

TEST_F(MenuActions, TheMainWindowRegistersEveryCommandAndNothingElse) {
  const class Window1& window = Window1();
  // Each of the six commands has a handler on the main window.
  for (const char* name : {"HelpCheckforUpdates", "FileQuit", "HelpQuickStart",
                           "HelpAboutMelodrome", "HelpMelodromeontheWeb", "HelpSupport"})
    EXPECT_TRUE(window.HasMenuHandler(name)) << name;
  // The menus and the separator are not commands, so the window must register no handler for them.
  for (const char* name : {"FileMenu", "HelpMenu", "UntitledSeparator"})
    EXPECT_FALSE(window.HasMenuHandler(name)) << name;
}

TEST_F(MenuActions, WebCommandsOpenTheSiteAndItsForum) {
  EXPECT_TRUE(choose("HelpMenu", "HelpMelodromeontheWeb"));
  EXPECT_TRUE(choose("HelpMenu", "HelpSupport"));
  // urls records each opened address in order: the site, then its forum path.
  EXPECT_EQ(urls.urls(), (std::vector<std::string>{WebSiteURL, WebSiteURL + "/forum"}));
}

TEST_F(MenuActions, QuickStartShowsTheOneHelpWindowAndKeepsItsEdits) {
  EXPECT_TRUE(choose("HelpMenu", "HelpQuickStart"));
  auto* help = ui::RegisteredWindow(HelpWindow::ClassName);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->Visible());
  // The cast takes control 0 of the help window to be its edit field.
  auto& field = static_cast<ui::EditField&>(help->Control(0));
  field.SetText("typed by the user");

  // Hiding the window rather than closing it keeps it registered, so choosing the item again must
  // show the same window with the typed text.
  help->SetVisible(false);
  EXPECT_TRUE(choose("HelpMenu", "HelpQuickStart"));
  EXPECT_EQ(ui::RegisteredWindow(HelpWindow::ClassName), help) << "no second help window";
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(field.Text(), "typed by the user");
}

TEST_F(MenuActions, QuickStartBringsTheHelpWindowBackInFrontOfTheMainWindow) {
  EXPECT_TRUE(choose("HelpMenu", "HelpQuickStart"));
  ui::Window* help = ui::RegisteredWindow(HelpWindow::ClassName);
  ASSERT_NE(help, nullptr);
  QWidget* helpFrame = help->peer().frame;
  ASSERT_TRUE(QTest::qWaitForWindowActive(helpFrame));

  QWidget* mainFrame = Window1().peer().frame;
  // Activating the main window puts the help window behind it, so the second choice must bring it
  // forward again.
  mainFrame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(mainFrame)) << "the help window is behind now";

  EXPECT_TRUE(choose("HelpMenu", "HelpQuickStart"));
  EXPECT_EQ(ui::RegisteredWindow(HelpWindow::ClassName), help) << "no second help window";
  EXPECT_TRUE(QTest::qWaitForWindowActive(helpFrame)) << "the help window stayed behind";
}

TEST_F(MenuActions, AboutReturnsWhenTheModalBoxHasClosed) {
  bool wasOpen = false;
  bool wasModal = false;
  QObject scope;  // takes the timer with it, should the command return before it fires
  // Fires inside the About box's modal loop, while choose has not yet returned. It records whether
  // the box is open, visible and the active modal widget, then closes the box so the command can
  // return.
  QTimer::singleShot(50, &scope, [&] {
    ui::Window* box = ui::RegisteredWindow(AquaAboutBox::ClassName);
    wasOpen = box != nullptr && box->IsOpen() && box->Visible();
    wasModal = box != nullptr && ui::WindowOf(QApplication::activeModalWidget()) == box;
    if (box != nullptr) box->Close();
  });
  EXPECT_TRUE(choose("HelpMenu", "HelpAboutMelodrome"));
  EXPECT_TRUE(wasOpen);
  EXPECT_TRUE(wasModal);
  // Once closed, the box is no longer registered.
  EXPECT_EQ(ui::RegisteredWindow(AquaAboutBox::ClassName), nullptr);
}

TEST_F(MenuActions, CheckForUpdatesAsksForTheProductsVersionFile) {
  // The server answers with the application's own short version, so the check reports the version
  // as up to date.
  testsupport::LocalHTTPServer server({{"HTTP/1.0 200 OK\r\n\r\n" + app.ShortVersion() + "\n"}});
  // Points the update check at the local server; the empty strings passed right after reset it
  // before the expectations run.
  SetUpdateServerForTests(server.Url("/"), "updates.test");
  const bool handled = choose("HelpMenu", "HelpCheckforUpdates");
  SetUpdateServerForTests("", "");

  EXPECT_TRUE(handled);
  // The result appears in a single modal box, whose text modals records.
  EXPECT_EQ(modals.texts(), std::vector<std::string>{"Your version of MelodromeVE is up to date.\n"
                                                     "Current version: " +
                                                     app.ShortVersion()});
  ASSERT_EQ(server.Requests().size(), 1u);
  // rfind at position 0 checks that the request line begins with a GET for the version file.
  EXPECT_EQ(server.Requests()[0].rfind("GET /MelodromeVEVersion.txt ", 0), 0u);
}

// Ctrl+Q typed into a window as the window system delivers it, once that window is active.
void TypeQuitShortcut(ui::Window& window) {
  // Activates the frame and waits until it is active before typing, so the key arrives as the
  // window system delivers it.
  QWindow* handle = window.peer().frame->windowHandle();
  window.peer().frame->activateWindow();
  // An ASSERT in this void helper returns only from the helper; the calling test is still marked
  // failed.
  ASSERT_TRUE(QTest::qWaitForWindowActive(handle));
  QTest::keyClick(handle, Qt::Key_Q, Qt::ControlModifier);
}

struct QuitFrom {
  const char* name;
  bool mainWindowShown;
  bool fromHelpWindow;
  // PrintTo makes gtest print the case name in place of the struct's bytes.
  friend void PrintTo(const QuitFrom& c, std::ostream* out) { *out << c.name; }
};

class QuitShortcut : public MenuActions, public ::testing::WithParamInterface<QuitFrom> {};

TEST_P(QuitShortcut, QuitsFromTheMainAndTheHelpWindow) {
  const QuitFrom& c = GetParam();
  class Window1& main = Window1();
  ASSERT_TRUE(choose("HelpMenu", "HelpQuickStart"));
  // Hidden once the help window is active, so that the application stays active: becoming
  // active again would show the main window again.
  ASSERT_TRUE(QTest::qWaitForWindowActive(HelpWindow().peer().frame));
  // The main window is hidden or shown only after the help window is active.
  main.SetVisible(c.mainWindowShown);
  TypeQuitShortcut(c.fromHelpWindow ? static_cast<ui::Window&>(HelpWindow()) : main);

  // After the shortcut, the application is quitting, both windows are unregistered and the
  // settings file exists.
  EXPECT_TRUE(ui::Quitting());
  EXPECT_EQ(ui::RegisteredWindow(Window1::ClassName), nullptr);
  EXPECT_EQ(ui::RegisteredWindow(HelpWindow::ClassName), nullptr);
  EXPECT_TRUE(std::filesystem::exists(preferencesFile())) << "the quit saved the settings";
}

INSTANTIATE_TEST_SUITE_P(
    EachWindow, QuitShortcut,
    ::testing::Values(QuitFrom{"MainWindow", true, false}, QuitFrom{"HelpWindow", true, true},
                      QuitFrom{"HelpWindowWithTheMainWindowHidden", false, true}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(MenuActions, TheQuitShortcutWorksInTheModalAboutBox) {
  QObject scope;
  // Types the shortcut from inside the About box's modal loop, while choose is still running.
  QTimer::singleShot(50, &scope, [] {
    if (ui::Window* box = ui::RegisteredWindow(AquaAboutBox::ClassName)) TypeQuitShortcut(*box);
    // Should the shortcut have done nothing, the box closes here so that the command returns.
    if (ui::Window* box = ui::RegisteredWindow(AquaAboutBox::ClassName)) box->Close();
  });
  EXPECT_TRUE(choose("HelpMenu", "HelpAboutMelodrome"));
  EXPECT_TRUE(ui::Quitting());
  EXPECT_EQ(ui::RegisteredWindow(AquaAboutBox::ClassName), nullptr);
  EXPECT_EQ(ui::RegisteredWindow(Window1::ClassName), nullptr);
  EXPECT_TRUE(std::filesystem::exists(preferencesFile())) << "the quit saved the settings";
}

TEST_F(MenuActions, QuitClosesTheMainWindow) {
  // Choosing Quit from the menu has the same result as the shortcut: the application quits and the
  // main window is gone.
  EXPECT_TRUE(choose("FileMenu", "FileQuit"));
  EXPECT_TRUE(ui::Quitting());
  EXPECT_EQ(ui::RegisteredWindow(Window1::ClassName), nullptr);
}

}  // namespace
}  // namespace melodrome::testing
