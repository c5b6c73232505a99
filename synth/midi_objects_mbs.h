#pragma once
// The MIDI objects the client hands out: source endpoints, and the packets of one delivery
// of input. An endpoint is made on the GUI thread; packet lists live on the MIDI input thread
// for the length of one Read event.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/midi_system.h"

namespace melodrome {

inline constexpr const char* kMIDIPropertyName = "name";

class MidiObjectMBS {
 public:
  MidiObjectMBS(std::uint32_t handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  virtual ~MidiObjectMBS() = default;

  // The MIDI system's reference to the object; 0 = none.
  std::uint32_t Handle() const { return handle_; }
  // The property's text; "" for a property the object does not have.
  std::string StringProperty(const std::string& property) const {
    return property == kMIDIPropertyName ? name_ : std::string();
  }

 private:
  std::uint32_t handle_;
  std::string name_;
};

class MidiEndpointMBS : public MidiObjectMBS {
 public:
  using MidiObjectMBS::MidiObjectMBS;
};

// One packet: the bytes of one message.
class MidiPacketMBS {
 public:
  explicit MidiPacketMBS(const MidiBytes& bytes) : bytes_(bytes) {}
  const std::uint8_t* DataMemory() const { return bytes_.data(); }
  std::size_t Size() const { return bytes_.size(); }

 private:
  const MidiBytes& bytes_;
};

class MidiPacketListMBS {
 public:
  explicit MidiPacketListMBS(const std::vector<MidiBytes>& packets) : packets_(packets) {}
  int Count() const { return static_cast<int>(packets_.size()); }
  MidiPacketMBS Item(int index) const { return MidiPacketMBS(packets_.at(static_cast<std::size_t>(index))); }

 private:
  const std::vector<MidiBytes>& packets_;
};

}  // namespace melodrome
