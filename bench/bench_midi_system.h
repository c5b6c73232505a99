#pragma once
// The benchmarks' stand-in for the ALSA sequencer: a client that opens, one input port, and
// one source, "Bench keyboard", whose input the benchmark delivers as the MIDI input thread
// would. The machines the figures come from have no sequencer; everything behind the port's
// read callback is the program's own.
//
// Threads: the MidiSystem methods on the GUI thread; Deliver on the one thread that plays the
// MIDI input thread.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "synth/midi_system.h"

namespace melodrome::bench {

class BenchMidiSystem : public MidiSystem {
 public:
  static constexpr std::uint32_t kSource = 0x1400;

  // Whether the port exists and the source is connected to it.
  bool Connected() const { return connected_.load(std::memory_order_acquire); }
  // One delivery from the source, on the calling thread.
  void Deliver(const MidiDelivery& delivery);

  int Open(const std::string& clientName) override;
  std::uint32_t CreateInputPort(const std::string& portName, ReadCallback onRead) override;
  std::vector<MidiSourceInfo> Sources() override;
  int Connect(std::uint32_t sourceHandle) override;
  void SetSetupCallback(SetupCallback onChange) override;
  int LastStatus() const override;

 private:
  ReadCallback onRead_;
  std::atomic<bool> connected_ = false;
};

}  // namespace melodrome::bench
