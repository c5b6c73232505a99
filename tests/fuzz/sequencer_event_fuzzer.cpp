// Sequencer events as any client of the sequencer may send them, decoded as the input thread
// decodes them. An input is a run of events: each is an event as the sequencer hands it to a
// reader, and when its length type says variable, the data follows it, as long as the event
// says (cut short at the input's end). Every length type and event type may turn up.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "synth/alsa/sequencer_event_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One decoder for the whole run, as on the input thread: its state carries over.
  const melodrome::SequencerEventDecoder decoder = melodrome::MakeSequencerEventDecoder();
  if (decoder == nullptr) return 0;

  std::size_t at = 0;
  while (size - at >= sizeof(snd_seq_event_t)) {
    snd_seq_event_t event;
    std::memcpy(&event, data + at, sizeof event);
    at += sizeof event;
    // The data in a buffer of its own, so that reading past it is caught.
    std::unique_ptr<std::uint8_t[]> extra;
    if (snd_seq_ev_is_variable(&event)) {
      const std::size_t length = std::min<std::size_t>(event.data.ext.len, size - at);
      extra = std::make_unique<std::uint8_t[]>(length);
      std::memcpy(extra.get(), data + at, length);
      at += length;
      event.data.ext.len = static_cast<unsigned int>(length);
      event.data.ext.ptr = extra.get();
    }
    melodrome::DecodeSequencerEvent(decoder.get(), event);
  }
  return 0;
}
