/*
 * Builds the application's one menu bar on first request and keeps it in a file-level pointer
 * until ReleaseMenuBar1 drops it. The constructor appends the File menu and then the Help menu.
 * Each item's Name is the key under which Window1::AddMenuHandlers registers that item's action.
 */
#include "shell/menubar1.h"

#include <memory>

namespace melodrome {

namespace {

std::unique_ptr<class MenuBar1> instance;

// Item chooses the framework class (plain, quit or Apple item); every item gets the same four
// fields, and the shortcut defaults to none.
template <class Item>
std::unique_ptr<ui::MenuItem> item(const char* name, bool autoEnable, const char* text,
                                   const char* shortcut = "") {
  auto made = std::make_unique<Item>();
  made->Name = name;
  made->AutoEnable = autoEnable;
  made->Text = text;
  made->Shortcut = shortcut;
  return made;
}

}  // namespace

MenuBar1::MenuBar1() {
  Untitled1();
  Untitled4();
}

void MenuBar1::Untitled1() {
  Append(item<ui::MenuItem>("FileMenu", false, "&File"));
  // Child finds the menu by name, so the string must match the Name appended just above.
  Child("FileMenu")->Append(item<ui::QuitMenuItem>("FileQuit", true, "Quit", "Cmd+Q"));
}

void MenuBar1::Untitled4() {
  Append(item<ui::MenuItem>("HelpMenu", true, "Help"));
  Child("HelpMenu")->Append(item<ui::AppleMenuItem>("HelpAboutMelodrome", true, "About Melodrome"));
  Child("HelpMenu")->Append(item<ui::MenuItem>("HelpQuickStart", true, "Quick Start"));
  Child("HelpMenu")->Append(item<ui::AppleMenuItem>("HelpCheckforUpdates", true, "Check for Updates"));
  Child("HelpMenu")->Append(item<ui::MenuItem>("UntitledSeparator", true, "-"));
  Child("HelpMenu")->Append(item<ui::MenuItem>("HelpMelodromeontheWeb", true, "Melodrome on the Web"));
  Child("HelpMenu")->Append(item<ui::MenuItem>("HelpSupport", true, "Support"));
}

class MenuBar1& MenuBar1() {
  // Built lazily; after ReleaseMenuBar1, the next call builds a new bar.
  if (!instance) instance = std::make_unique<class MenuBar1>();
  return *instance;
}

void ReleaseMenuBar1() { instance.reset(); }

}  // namespace melodrome
