#pragma once
// The one menu bar of the application and of its main window. GUI thread only.

#include "ui/framework/menu.h"

namespace melodrome {

class MenuBar1 : public ui::MenuBar {
 public:
  MenuBar1();

 private:
  void Untitled1();  // the File menu
  void Untitled4();  // the Help menu
};

// The single menu bar, built on the first call. The accessor bears the class's name, so
// outside the class the type is spelled `class MenuBar1`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
class MenuBar1& MenuBar1();
#pragma GCC diagnostic pop
void ReleaseMenuBar1();

}  // namespace melodrome
