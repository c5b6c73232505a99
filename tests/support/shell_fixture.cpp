#include "tests/support/shell_fixture.h"

namespace melodrome::testing {

void ShellFixture::SetUp() {
  MainWindowFixture::SetUp();
  ui::_RuntimeRegisterAppObject(app);
  open();
}

}  // namespace melodrome::testing
