#pragma once
// An in-process MIDI system for tests: sources are added and removed by the test, and the
// test delivers input as the input thread would. Every method may be called from any thread.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "synth/midi_system.h"

namespace melodrome {

class FakeMidiSystem : public MidiSystem {
 public:
  // What Open and CreateInputPort report from now on.
  void SetOpenStatus(int status);
  void SetPortStatus(int status);  // nonzero: CreateInputPort fails with it

  void AddSource(std::uint32_t handle, const std::string& name);  // raises the setup callback
  void RemoveSource(std::uint32_t handle);                        // raises the setup callback
  // Hands a delivery to the port's read callback on the calling thread.
  void Deliver(const MidiDelivery& delivery);

  std::string OpenedName() const;
  std::string PortName() const;
  std::vector<std::uint32_t> Connections() const;

  int Open(const std::string& clientName) override;
  std::uint32_t CreateInputPort(const std::string& portName, ReadCallback onRead) override;
  std::vector<MidiSourceInfo> Sources() override;
  int Connect(std::uint32_t sourceHandle) override;
  void SetSetupCallback(SetupCallback onChange) override;
  int LastStatus() const override;

 private:
  void notify(bool added);
  mutable std::mutex mutex_;
  int openStatus_ = 0;
  int portStatus_ = 0;
  int lastStatus_ = 0;
  std::string openedName_, portName_;
  ReadCallback onRead_;
  SetupCallback onChange_;
  std::vector<MidiSourceInfo> sources_;
  std::vector<std::uint32_t> connections_;
};

}  // namespace melodrome
