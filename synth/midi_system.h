#pragma once
// The system's MIDI service behind the MIDI classes: the ALSA sequencer in the program,
// an in-process double in tests. One MidiSystem is one client of that service.
//
// Threads: every method is called on the GUI thread. The read callback is called on the
// MIDI input thread; the setup callback on the GUI thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace melodrome {

using MidiBytes = std::vector<std::uint8_t>;

// One delivery of input from one source: the messages ready at one wake-up, in arrival order.
struct MidiDelivery {
  std::uint32_t sourceHandle = 0;
  std::vector<MidiBytes> packets;
};

struct MidiSourceInfo {
  std::uint32_t handle = 0;  // nonzero
  std::string name;
};

class MidiSystem {
 public:
  using ReadCallback = std::function<void(const MidiDelivery&)>;
  using SetupCallback = std::function<void(bool added)>;

  virtual ~MidiSystem() = default;

  // Opens the client under that name. Returns 0, or a nonzero (negative errno) status.
  virtual int Open(const std::string& clientName) = 0;

  // Creates the one input port. Returns its nonzero handle, or 0 with the status in LastStatus().
  virtual std::uint32_t CreateInputPort(const std::string& portName, ReadCallback onRead) = 0;

  // The sources present now, in a stable order. A source keeps its handle while it exists.
  virtual std::vector<MidiSourceInfo> Sources() = 0;

  // Subscribes the input port to that source. Returns 0 or a nonzero status. Connecting a
  // source already connected succeeds and does not duplicate its input.
  virtual int Connect(std::uint32_t sourceHandle) = 0;

  // Called whenever a port or client of the MIDI setup appears (true) or goes (false),
  // once the input port exists.
  virtual void SetSetupCallback(SetupCallback onChange) = 0;

  virtual int LastStatus() const = 0;
};

}  // namespace melodrome
