// The main window's menu commands, registered by menu-item name.

#include "synth/window1.h"
#include "ui/framework/application.h"

namespace melodrome {

void Window1::AddMenuHandlers() {
  _AddMenuHandler("FileQuit", [this] { return _FileQuit_Action(); });
}

bool Window1::_FileQuit_Action() {
  ui::Quit(0);
  return true;
}

}  // namespace melodrome
