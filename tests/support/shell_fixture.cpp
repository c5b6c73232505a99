/*
 * Extends the main window set-up: the menu bar is set and the application registered before open()
 * runs.
 */
#include "tests/support/shell_fixture.h"

#include "shell/menubar1.h"

namespace melodrome::testing {

void ShellFixture::SetUp() {
  MainWindowFixture::SetUp();
  app.SetMenuBar(MenuBar1());
  ui::_RuntimeRegisterAppObject(app);
  open();
}

}  // namespace melodrome::testing
