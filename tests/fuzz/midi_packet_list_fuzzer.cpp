// Packet lists as they reach the input port's Read handler, and on through the player to the
// synthesizer, which then renders. An input is a flags byte (bit 0: trace lines on) followed
// by packets, each a length byte and that many bytes (cut short at the input's end).

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/debug_message.h"
#include "synth/fluidsynth/fluidsynth_engine.h"
#include "synth/midi_objects_mbs.h"
#include "synth/midi_playback_mbs.h"
#include "synth/my_midi_port.h"

namespace {

using melodrome::MidiBytes;

// Starting the synthesizer loads the SoundFont: once for the whole run.
struct Synthesizer {
  Synthesizer() {
    auto owned = std::make_unique<melodrome::FluidSynthEngine>(
        melodrome::FluidSynthEngine::Options{.audioOutput = false});
    engine = owned.get();
    player = std::make_unique<melodrome::MidiPlaybackMBS>(std::move(owned));
    if (!player->Init()) std::abort();
    melodrome::SetDebugMessageSink([](const std::string&) {});
  }
  melodrome::FluidSynthEngine* engine;
  std::unique_ptr<melodrome::MidiPlaybackMBS> player;
};

std::vector<MidiBytes> Packets(const std::uint8_t* data, std::size_t size) {
  std::vector<MidiBytes> packets;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t declared = data[at];
    ++at;
    const std::size_t length = std::min(declared, size - at);
    packets.emplace_back(data + at, data + at + length);
    at += length;
  }
  return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Synthesizer synthesizer;
  if (size == 0) return 0;
  melodrome::DebugMessageEnableMBS((data[0] & 1) != 0);

  // Each input starts from a synthesizer at rest.
  synthesizer.player->SendMidiEvent(0xFF, 0, 0, 0);
  std::atomic<std::int32_t> volume{64};
  melodrome::MidiInputTarget target{.volume = volume};
  target.player.store(synthesizer.player.get());
  melodrome::MyMidiPort port(target);

  const std::vector<MidiBytes> packets = Packets(data + 1, size - 1);
  port.Event_Read(melodrome::MidiEndpointMBS(0x1400, "Fuzz"),
                  melodrome::MidiPacketListMBS(packets));
  synthesizer.engine->RenderOffline(64);
  return 0;
}
