/*
 * Builds the help window: a 300 × 300 window holding a multiline field filled from the help.txt
 * resource, with an OK button that closes the window. The accessor hands out the registry's one
 * instance.
 */
#include "shell/help_window.h"

#include "ui/framework/edit_field.h"
#include "ui/framework/push_button.h"
#include "ui/framework/resource_text.h"
#include "ui/framework/window_registry.h"

namespace melodrome {

class HelpWindow& HelpWindow() {
  return ui::ImplicitInstance<class HelpWindow>(HelpWindow::ClassName);
}

void HelpWindow::Layout() {
  SetPlacement(PlacementDefault);
  SetSize(300, 300);
  SetFrameButtons(/*resizeable=*/false, /*minimize=*/true, /*close=*/true);
  SetTitle("Melodrome Help");
}

void HelpWindow::CreateControls() { _CreateControls0(); }

void HelpWindow::_CreateControls0() {
  // Editable, but nothing reads it back: edits last only as long as the window.
  auto& field = AddControl<ui::EditField>("EditField1", /*multiline=*/true);
  // The field ends at y 248, which leaves room below it for the button row at 260.
  field.SetBounds(20, 23, 260, 225);
  field.SetColors(ui::Color::FromRGB(0x000000), ui::Color::FromRGB(0xFFFFFF));
  field.SetText(ui::ResourceText("help.txt"));

  auto& ok = AddControl<ui::PushButton>("PushButton1");
  // The button's right edge at x 280 lines up with the field's.
  ok.SetBounds(200, 260, 80, 20);
  ok.SetCaption("OK");
  ok.Action = [this](ui::PushButton&) { PushButton1_Action(); };
}

// After closing, the next HelpWindow() call returns a new window that reads help.txt afresh, so
// any edits are gone.
void HelpWindow::PushButton1_Action() { Close(); }

}  // namespace melodrome
