/*
 * Accepts every call the program makes on a MIDI system: Open, setup and status report success,
 * and Connect to kSource arms Deliver.
 */
#include "bench/bench_midi_system.h"

#include <utility>

namespace melodrome::bench {

void BenchMidiSystem::Deliver(const MidiDelivery& delivery) {
  // Deliveries made before the source is connected are dropped.
  if (Connected()) onRead_(delivery);
}

int BenchMidiSystem::Open(const std::string&) { return 0; }

std::uint32_t BenchMidiSystem::CreateInputPort(const std::string&, ReadCallback onRead) {
  onRead_ = std::move(onRead);
  return 0x8000;
}

std::vector<MidiSourceInfo> BenchMidiSystem::Sources() { return {{kSource, "Bench keyboard"}}; }

int BenchMidiSystem::Connect(std::uint32_t sourceHandle) {
  // The release pairs with Connected's acquire, so the delivering thread sees the stored callback;
  // other handles are ignored, yet 0 is still returned.
  if (sourceHandle == kSource && onRead_) connected_.store(true, std::memory_order_release);
  return 0;
}

void BenchMidiSystem::SetSetupCallback(SetupCallback) {}

int BenchMidiSystem::LastStatus() const { return 0; }

}  // namespace melodrome::bench
