/*
 * Stands in for the MIDI system in tests. Tests script the statuses that Open and CreateInputPort
 * report, add and remove sources, push deliveries, and read back what Open, CreateInputPort and
 * Connect recorded. One mutex guards every field. Callbacks are copied under the lock and run
 * after it is released, so a callback can call back into this object without blocking on the
 * non-recursive mutex.
 */
#include "tests/doubles/fake_midi_system.h"

#include <algorithm>

namespace melodrome {

void FakeMidiSystem::SetOpenStatus(int status) {
  const std::lock_guard<std::mutex> hold(mutex_);
  openStatus_ = status;
}

void FakeMidiSystem::SetPortStatus(int status) {
  const std::lock_guard<std::mutex> hold(mutex_);
  portStatus_ = status;
}

void FakeMidiSystem::AddSource(std::uint32_t handle, const std::string& name) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    sources_.push_back({handle, name});
  }
  notify(true);
}

void FakeMidiSystem::RemoveSource(std::uint32_t handle) {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    std::erase_if(sources_, [&](const MidiSourceInfo& s) { return s.handle == handle; });
  }
  // A removal is announced even when no source had that handle.
  notify(false);
}

void FakeMidiSystem::Deliver(const MidiDelivery& delivery) {
  ReadCallback onRead;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    onRead = onRead_;
  }
  if (onRead) onRead(delivery);
}

std::string FakeMidiSystem::OpenedName() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return openedName_;
}

std::string FakeMidiSystem::PortName() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return portName_;
}

std::vector<std::uint32_t> FakeMidiSystem::Connections() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return connections_;
}

int FakeMidiSystem::Open(const std::string& clientName) {
  const std::lock_guard<std::mutex> hold(mutex_);
  openedName_ = clientName;
  // lastStatus_ changes only here and on a failed port; a later success leaves it as it was.
  lastStatus_ = openStatus_;
  return openStatus_;
}

std::uint32_t FakeMidiSystem::CreateInputPort(const std::string& portName, ReadCallback onRead) {
  const std::lock_guard<std::mutex> hold(mutex_);
  // A failing port returns handle 0 and keeps the earlier callback and port name.
  if (portStatus_ != 0) {
    lastStatus_ = portStatus_;
    return 0;
  }
  portName_ = portName;
  onRead_ = std::move(onRead);
  return 1;
}

std::vector<MidiSourceInfo> FakeMidiSystem::Sources() {
  const std::lock_guard<std::mutex> hold(mutex_);
  return sources_;
}

int FakeMidiSystem::Connect(std::uint32_t sourceHandle) {
  const std::lock_guard<std::mutex> hold(mutex_);
  // Every call is recorded, duplicates included, and every call succeeds.
  connections_.push_back(sourceHandle);
  return 0;
}

void FakeMidiSystem::SetSetupCallback(SetupCallback onChange) {
  const std::lock_guard<std::mutex> hold(mutex_);
  onChange_ = std::move(onChange);
}

int FakeMidiSystem::LastStatus() const {
  const std::lock_guard<std::mutex> hold(mutex_);
  return lastStatus_;
}

void FakeMidiSystem::notify(bool added) {
  SetupCallback onChange;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    onChange = onChange_;
  }
  if (onChange) onChange(added);
}

}  // namespace melodrome
