// The MIDI client, its input port and the sources connected to it.

#include "synth/debug_message.h"
#include "synth/window1.h"
#include "ui/framework/msg_box.h"
#include "ui/framework/text.h"

namespace melodrome {

void Window1::openMidiClient() {
  Client->Init("Melodrome");
  if (Client->Lasterror() != 0)
    ui::MsgBox("Melodrome initialization failed: " + ui::Str(Client->Lasterror()));

  port = std::make_unique<MyMidiPort>(midiInput);
  Client->CreateInputPort("MelodromePort", *port);
  if (port->Handle() == 0) {
    // The client's status, which says why the port could not be made.
    ui::MsgBox("There was an error: " + ui::Str(Client->Lasterror()));
    return;
  }
  DebugMessageMBS("port.handle: " + ui::Hex(port->Handle()));
  melodrome::Window1().GetSources();
}

// Client, port and connections end with the application.
void Window1::closeMidiClient() {}

void Window1::Log(const std::string& text) { Warnings->SetText(" " + text); }

void Window1::GetSources() {
  class Window1& main = melodrome::Window1();
  const int count = main.Client->NumberOfSources();
  if (count <= 0) {
    main.Log("No keyboard found");
    return;
  }
  for (int index = 0; index < count; ++index) {
    const auto source = main.Client->GetSource(index);
    main.Log(source->StringProperty(kMIDIPropertyName));
    main.port->ConnectSource(*source);
    main.sources.push_back(source);
  }
}

}  // namespace melodrome
