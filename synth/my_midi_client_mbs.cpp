#include "synth/my_midi_client_mbs.h"

#include "synth/window1.h"
#include "ui/framework/application.h"

namespace melodrome {

namespace {

// A keyboard plugged in or pulled out: every source present is connected again. A change
// handled once the quit has begun finds the main window closed or closing, and the accessor
// would build a whole new one, with its own client and synthesizer.
void RescanSources() {
  if (ui::Quitting()) return;
  Window1().GetSources();
}

}  // namespace

void MyMidiClientMBS::Event_ObjectAdded() { RescanSources(); }
void MyMidiClientMBS::Event_ObjectRemoved() { RescanSources(); }

}  // namespace melodrome
