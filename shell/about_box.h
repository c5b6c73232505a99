#pragma once
// The about box: picture, name, short version, description, licence, copyright and a link to
// the maker's web site, in a centred column of a small window with a close box only. At most one
// exists at a time; it is shown modally and handles no menu command. GUI thread only.

#include "shell/static_url.h"
#include "ui/framework/edit_field.h"
#include "ui/framework/static_text.h"
#include "ui/framework/window.h"

namespace melodrome {

class AquaAboutBox : public ui::Window {
 public:
  // The registry's key for the one about box.
  static constexpr const char* ClassName = "AquaAboutBox.AquaAboutBox";

  void Layout() override;
  void CreateControls() override;
  void Event_Open() override;

  // Hides c, one of this window's controls, and closes the gap: every control from c on in
  // creation order moves up by the distance from c's top to the next control's, and the window
  // shrinks by as much. A hidden c changes nothing; the last control is only hidden.
  void hideControl(ui::RectControl& c);

 private:
  void _CreateControls0();
  void name_Open(ui::StaticText& c);
  void version_Open(ui::StaticText& c);
  void description_Open(ui::StaticText& c);
  void credits_Open(ui::EditField& c);
  void copyright_Open(ui::StaticText& c);
  void homePage_Open(StaticURL& c);
};

// The open about box, or a new one, built in full. The accessor bears the class's name, so
// outside the class the type is spelled `class AquaAboutBox`.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
class AquaAboutBox& AquaAboutBox();
#pragma GCC diagnostic pop

}  // namespace melodrome
