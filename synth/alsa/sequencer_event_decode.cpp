#include "synth/alsa/sequencer_event_decode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace melodrome {
namespace {

// Room for the longest short message the decoder writes (an (N)RPN as four full controller messages).
constexpr std::size_t kShortMessageRoom = 16;

MidiBytes DecodeBytes(snd_midi_event_t* decoder, const snd_seq_event_t& event) {
  std::size_t room = kShortMessageRoom;
  if (snd_seq_ev_is_variable(&event)) room = std::max<std::size_t>(room, event.data.ext.len);
  MidiBytes bytes(room);
  const long length = snd_midi_event_decode(decoder, bytes.data(), static_cast<long>(room), &event);
  bytes.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return bytes;
}

}  // namespace

SequencerEventDecoder MakeSequencerEventDecoder() {
  snd_midi_event_t* decoder = nullptr;
  if (snd_midi_event_new(0, &decoder) < 0) return {nullptr, &snd_midi_event_free};
  snd_midi_event_no_status(decoder, 1);
  return {decoder, &snd_midi_event_free};
}

std::vector<MidiBytes> DecodeSequencerEvent(snd_midi_event_t* decoder, const snd_seq_event_t& event) {
  std::vector<MidiBytes> messages;
  // Only a variable-length event's data was copied into our input buffer. With any other
  // length type the pointer is whatever the sending client wrote: the decoder would copy a
  // SysEx from an address in this process chosen by another.
  if (event.type == SND_SEQ_EVENT_SYSEX && !snd_seq_ev_is_variable(&event)) return messages;
  MidiBytes bytes = DecodeBytes(decoder, event);
  if (bytes.empty()) return messages;
  // A SysEx stays whole, whatever bytes the sender put in it.
  if (snd_seq_ev_is_variable(&event)) {
    messages.push_back(std::move(bytes));
    return messages;
  }
  // Every other event decodes to short messages, each opened by its status byte.
  for (const std::uint8_t byte : bytes) {
    if ((byte & 0x80) != 0 || messages.empty()) messages.emplace_back();
    messages.back().push_back(byte);
  }
  return messages;
}

}  // namespace melodrome
