#pragma once
// The MIDI system over the ALSA sequencer: one sequencer client with one input port.
//
// Threads: constructed, called and destroyed on the GUI thread. The input thread, started
// with the input port, calls the read callback; setup changes reach the setup callback on
// the GUI thread through the event loop.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "synth/midi_system.h"

struct _snd_seq;
struct snd_midi_event;

namespace melodrome {

class AlsaSequencer final : public MidiSystem {
 public:
  AlsaSequencer();
  // Reads through a buffer of that many bytes instead of one that holds the largest event
  // the input pool can: for tests of input too large to read.
  explicit AlsaSequencer(std::size_t readBufferBytes);
  ~AlsaSequencer() override;
  AlsaSequencer(const AlsaSequencer&) = delete;
  AlsaSequencer& operator=(const AlsaSequencer&) = delete;

  int Open(const std::string& clientName) override;
  std::uint32_t CreateInputPort(const std::string& portName, ReadCallback onRead) override;
  std::vector<MidiSourceInfo> Sources() override;
  int Connect(std::uint32_t sourceHandle) override;
  void SetSetupCallback(SetupCallback onChange) override;
  int LastStatus() const override;

  // How many events the kernel holds for this client while the input thread is busy: the
  // largest input pool it granted. 0 while not open. GUI thread.
  int InputPoolSize() const { return inputPoolSize_; }
  // How often the input pool overflowed since the input port was made; each time the kernel
  // dropped the events it held. Any thread.
  std::uint64_t InputOverruns() const { return inputOverruns_.load(std::memory_order_relaxed); }
  // How often input that could not be read was thrown away, with whatever the kernel held
  // behind it: the kernel offers no way past the one event. Any thread.
  std::uint64_t UnreadableInput() const { return unreadableInput_.load(std::memory_order_relaxed); }

 private:
  int Fail(int status);
  void StopInput();
  void RunInput();
  // Reads every event ready now; returns the MIDI input among them, grouped by source.
  std::vector<MidiDelivery> DrainEvents();

  // Guards the sequencer handle, which the GUI thread queries while the input thread reads it.
  std::mutex seqMutex_;
  _snd_seq* seq_ = nullptr;
  int client_ = -1;
  int port_ = -1;
  // Why calls fail while no sequencer is open: Open's own failure once it has failed.
  int closedStatus_ = -ENODEV;
  int lastStatus_ = 0;
  std::size_t readBufferBytes_;
  int inputPoolSize_ = 0;
  std::atomic<std::uint64_t> inputOverruns_ = 0;
  std::atomic<std::uint64_t> unreadableInput_ = 0;

  // Shared with events posted to the GUI thread, so that none outlives this object's callback.
  std::shared_ptr<SetupCallback> onSetup_;

  ReadCallback onRead_;
  snd_midi_event* decoder_ = nullptr;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  std::thread input_;
};

}  // namespace melodrome
