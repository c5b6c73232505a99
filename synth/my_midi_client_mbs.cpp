#include "synth/my_midi_client_mbs.h"

#include "synth/window1.h"

namespace melodrome {

// A keyboard plugged in or pulled out: every source present is connected again.
void MyMidiClientMBS::Event_ObjectAdded() { Window1().GetSources(); }
void MyMidiClientMBS::Event_ObjectRemoved() { Window1().GetSources(); }

}  // namespace melodrome
