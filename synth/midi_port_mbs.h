#pragma once
// An input port of the MIDI client. Every source connected to it delivers its input to the
// Read event, which runs on the MIDI input thread, never on the GUI thread. The rest is
// called on the GUI thread.

#include <cstdint>

#include "synth/midi_objects_mbs.h"

namespace melodrome {

class MidiClientMBS;

class MidiPortMBS {
 public:
  MidiPortMBS() = default;
  virtual ~MidiPortMBS() = default;
  MidiPortMBS(const MidiPortMBS&) = delete;
  MidiPortMBS& operator=(const MidiPortMBS&) = delete;

  // 0 until the client has created the port.
  std::uint32_t Handle() const { return handle_; }

  // From now on the source's input reaches Event_Read. Returns the MIDI system's status.
  int ConnectSource(const MidiEndpointMBS& source);

  // MIDI input thread.
  virtual void Event_Read(const MidiEndpointMBS& source, const MidiPacketListMBS& packets) = 0;

 private:
  friend class MidiClientMBS;
  MidiClientMBS* client_ = nullptr;
  std::uint32_t handle_ = 0;
};

}  // namespace melodrome
