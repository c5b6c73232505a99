#pragma once
// The main window open on the doubles, the application object registered, and the addresses
// handed to the desktop caught instead of opened.

#include "app/melodrome_app.h"
#include "tests/support/main_window_fixture.h"
#include "tests/support/url_catcher.h"

namespace melodrome::testing {

class ShellFixture : public MainWindowFixture {
 protected:
  void SetUp() override;

  Melodrome app;
  UrlCatcher urls;
};

}  // namespace melodrome::testing
