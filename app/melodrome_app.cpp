#include "app/melodrome_app.h"

#include "synth/debug_message.h"
#include "synth/window1.h"

namespace melodrome {

void Melodrome::Event_Open() { DebugMessageEnableMBS(false); }

// Closing the main window only hides it: activating the application is the way back.
void Melodrome::Event_Activate() { Window1().SetVisible(true); }

Melodrome& App() { return static_cast<Melodrome&>(*ui::RegisteredApplication()); }

}  // namespace melodrome
