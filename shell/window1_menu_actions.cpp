// The main window's menu commands, registered by menu-item name.

#include "app/melodrome_app.h"
#include "shell/about_box.h"
#include "shell/help_window.h"
#include "shell/settings.h"
#include "synth/window1.h"
#include "ui/framework/application.h"
#include "ui/framework/show_url.h"

namespace melodrome {

// Keys are the item Names set in MenuBar1; the menu titles and the separator have no handler here.
void Window1::AddMenuHandlers() {
  _AddMenuHandler("HelpCheckforUpdates", [this] { return _HelpCheckforUpdates_Action(); });
  _AddMenuHandler("FileQuit", [this] { return _FileQuit_Action(); });
  _AddMenuHandler("HelpQuickStart", [this] { return _HelpQuickStart_Action(); });
  _AddMenuHandler("HelpAboutMelodrome", [this] { return _HelpAboutMelodrome_Action(); });
  _AddMenuHandler("HelpMelodromeontheWeb", [this] { return _HelpMelodromeontheWeb_Action(); });
  _AddMenuHandler("HelpSupport", [this] { return _HelpSupport_Action(); });
}

bool Window1::_HelpCheckforUpdates_Action() {
  // "MelodromeVE" is both the prefix of the version file's name and the product named in the
  // messages.
  App().CheckForUpdates("MelodromeVE");
  return true;
}

bool Window1::_FileQuit_Action() {
  ui::Quit(0);
  return true;
}

bool Window1::_HelpQuickStart_Action() {
  class HelpWindow& help = HelpWindow();
  help.SetVisible(true);
  // Showing a window that shows already leaves it where it is, perhaps behind the main window.
  help.BringToFront();
  return true;
}

bool Window1::_HelpAboutMelodrome_Action() {
  AquaAboutBox().ShowModal();
  return true;
}

bool Window1::_HelpMelodromeontheWeb_Action() {
  // Both web items start from WebSiteURL, which has no trailing slash.
  ui::ShowURL(WebSiteURL);
  return true;
}

bool Window1::_HelpSupport_Action() {
  // Because WebSiteURL ends without a slash, appending "/forum" gives exactly one slash between
  // them.
  ui::ShowURL(WebSiteURL + "/forum");
  return true;
}

}  // namespace melodrome
