#include "synth/my_midi_port.h"

#include "synth/debug_message.h"
#include "ui/framework/text.h"

namespace melodrome {

namespace {

// Trace lines cost nothing on the MIDI path while traces are off.
template <class Line>
void trace(Line line) {
  if (DebugMessagesEnabled()) DebugMessageMBS(line());
}

bool isChannelMessageOfTheKeyboard(std::uint8_t status) {
  const std::uint8_t kind = status & 0xF0;
  return kind == 0x80 || kind == 0x90 || kind == 0xB0 || kind == 0xE0;
}

}  // namespace

void MyMidiPort::Event_Read(const MidiEndpointMBS& source, const MidiPacketListMBS& packets) {
  trace([&] { return "endpoint.Handle: " + ui::Hex(source.Handle()); });
  const std::uint32_t event = ++count;
  const std::string number = ui::Str(event);
  const int total = packets.Count();
  trace([&] { return number + " " + ui::Str(total) + " packets."; });

  for (int index = 0; index < total; ++index) {
    trace([&] { return number + " " + ui::Str(index); });
    const MidiPacketMBS packet = packets.Item(index);
    const std::size_t size = packet.Size();
    if (size == 0) continue;
    // Only the first message of a packet counts, and nothing past the packet's end is read.
    const std::uint8_t* bytes = packet.DataMemory();
    const std::uint8_t status = bytes[0];
    const std::uint8_t data1 = size > 1 ? bytes[1] : 0;
    const std::uint8_t data2 = size > 2 ? bytes[2] : 0;

    if (status == 0xFE) continue;  // Active Sensing: the keyboard's keep-alive, not music
    if ((status & 0xF0) == 0xB0 && data1 == 7) target_.volume.store(data2, std::memory_order_relaxed);
    if (!isChannelMessageOfTheKeyboard(status)) trace([&] { return number + " something else"; });

    trace([&] { return number + " insertrow"; });
    // Once, not repeated: a repeated Note On would restart the voice and multiply the attack.
    if (MidiPlaybackMBS* player = target_.player.load(std::memory_order_acquire))
      player->SendMidiEvent(status, data1, data2, 0);
  }
  trace([&] { return number + " finished. "; });
}

}  // namespace melodrome
