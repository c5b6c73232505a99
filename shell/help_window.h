#pragma once
// The "Quick Start" help window: the help text in an editable, scrolling field with an OK
// button below it. At most one exists at a time; it handles no menu command. GUI thread only.

#include "ui/framework/window.h"

namespace melodrome {

class HelpWindow : public ui::Window {
 public:
  // The registry's key for the one help window.
  static constexpr const char* ClassName = "HelpWindow.HelpWindow";

  void Layout() override;
  void CreateControls() override;

 private:
  void _CreateControls0();
  void PushButton1_Action();
};

// The open help window, or a new one, built in full and shown. The accessor bears the class's
// name, so outside the class the type is spelled `class HelpWindow`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
class HelpWindow& HelpWindow();
#pragma GCC diagnostic pop

}  // namespace melodrome
