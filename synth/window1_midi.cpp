// The MIDI client, its input port and the sources connected to it.

#include "synth/window1.h"
#include "ui/framework/msg_box.h"
#include "ui/framework/text.h"

namespace melodrome {

void Window1::openMidiClient() {
  MidiClientMBS& client = *melodrome::Window1().Client;
  client.Init("Melodrome");
  if (client.Lasterror() != 0)
    ui::MsgBox("Melodrome initialization failed: " + ui::Str(client.Lasterror()));
}

void Window1::closeMidiClient() {}

}  // namespace melodrome
