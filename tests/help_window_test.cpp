// The Quick Start help window: its design, its text, its single instance and its closing.

#include "shell/help_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <sstream>
#include <string>
#include <vector>

#include "ui/framework/application.h"
#include "ui/framework/edit_field.h"
#include "ui/framework/push_button.h"
#include "ui/framework/qt/window_peer.h"
#include "ui/framework/resource_text.h"
#include "ui/framework/window_registry.h"

namespace melodrome::testing {
namespace {

class Help : public ::testing::Test {
 protected:
  // Each fixture test ends by shutting the ui runtime down; the plain HelpText test below does not
  // use this fixture.
  void TearDown() override { ui::RuntimeShutdown(); }

  // Control 0 is taken to be the edit field and control 1 the OK button, with unchecked casts, so
  // these helpers rely on the order in which the window adds its controls.
  static ui::EditField& field(class HelpWindow& w) {
    return static_cast<ui::EditField&>(w.Control(0));
  }
  static ui::PushButton& ok(class HelpWindow& w) {
    return static_cast<ui::PushButton&>(w.Control(1));
  }
};

// Splits on carriage returns alone, the help text's line end. A last line with no ending still
// comes out, so "a\rb" gives {"a", "b"}, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line, '\r');) lines.push_back(line);
  return lines;
}

TEST(HelpText, EndsWithTheKeyShortcutAndNoLineEnd) {
  const std::string text = ui::ResourceText("help.txt");
  const std::string last =
      "C, D, E, F, G, A, B - Select Key (Keyboard \u2018C\u2019 plays as the selected key)";
  ASSERT_GE(text.size(), last.size());
  EXPECT_EQ(text.substr(text.size() - last.size()), last);
  EXPECT_EQ(text.find('\n'), std::string::npos) << "lines end with a carriage return alone";

  const std::vector<std::string> lines = Lines(text);
  const std::vector<std::string> shortcuts = {
      "T - Transpose upwards",         "R - Transpose downwards",
      "P - Move pitch up",             "O - Move pitch down",
      "1..6 - Select Preset (Shift to set)", "Arrow Keys - Change instrument", last};
  ASSERT_GE(lines.size(), shortcuts.size());
  // The 7 must equal shortcuts.size(). The ASSERT above keeps lines.end() - 7 within the vector.
  EXPECT_EQ(std::vector<std::string>(lines.end() - 7, lines.end()), shortcuts);
  EXPECT_NE(text.find("Melodrome Varnel Vederav"), std::string::npos);
}

TEST_F(Help, ShowsTheHelpTextInAnEditableFieldAboveOK) {
  class HelpWindow& w = HelpWindow();
  EXPECT_EQ(w.Title(), "Melodrome Help");
  EXPECT_EQ(w.Width(), 300);
  EXPECT_EQ(w.Height(), 300);
  EXPECT_FALSE(w.Resizeable());
  EXPECT_FALSE(w.MaximizeButton());
  EXPECT_TRUE(w.MinimizeButton());
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.MenuBar(), nullptr);

  ASSERT_EQ(w.ControlCount(), 2);
  ui::EditField& text = field(w);
  EXPECT_EQ(text.Name(), "EditField1");
  EXPECT_EQ((std::vector<int>{text.Left(), text.Top(), text.Width(), text.Height()}),
            (std::vector<int>{20, 23, 260, 225}));
  EXPECT_FALSE(text.ReadOnly());
  // The resource ends lines with '\r' but the field holds '\n', so each carriage return is swapped
  // before comparing.
  std::string expected = ui::ResourceText("help.txt");
  for (char& c : expected)
    if (c == '\r') c = '\n';
  EXPECT_EQ(text.Text(), expected);

  ui::PushButton& button = ok(w);
  EXPECT_EQ(button.Name(), "PushButton1");
  EXPECT_EQ((std::vector<int>{button.Left(), button.Top(), button.Width(), button.Height()}),
            (std::vector<int>{200, 260, 80, 20}));
  EXPECT_EQ(button.Caption(), "OK");
}

TEST_F(Help, ExistsOnceAndComesBackUneditedAfterClosing) {
  class HelpWindow& first = HelpWindow();
  const std::string original = field(first).Text();
  field(first).SetText("typed");
  // A second call hands back the same window with the typed text still in it, so no second
  // instance is made and nothing is reset.
  EXPECT_EQ(&HelpWindow(), &first);
  EXPECT_EQ(field(first).Text(), "typed");

  // OK unregisters the window at once. Once processEvents has run what is pending, the next
  // HelpWindow() call shows the resource text again.
  ok(first).Push();
  EXPECT_EQ(ui::RegisteredWindow(HelpWindow::ClassName), nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(field(HelpWindow()).Text(), original);
}

TEST_F(Help, TheCloseBoxClosesItToo) {
  // Closing the frame through its peer, as the close box does, unregisters the window just as OK
  // does.
  HelpWindow().peer().frame->close();
  EXPECT_EQ(ui::RegisteredWindow(HelpWindow::ClassName), nullptr);
}

}  // namespace
}  // namespace melodrome::testing
