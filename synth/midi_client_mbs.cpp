/*
 * Wraps a MidiSystem as the client. The constructor routes the system's setup changes to the two
 * virtual events. CreateInputPort turns each delivery into a Read event on the port.
 * NumberOfSources stores a snapshot that GetSource reads by index, so a scan calls NumberOfSources
 * first.
 */
#include "synth/midi_client_mbs.h"

namespace melodrome {

MidiClientMBS::MidiClientMBS(std::unique_ptr<MidiSystem> system) : system_(std::move(system)) {
  system_->SetSetupCallback([this](bool added) {
    if (added)
      Event_ObjectAdded();
    else
      Event_ObjectRemoved();
  });
}

MidiClientMBS::~MidiClientMBS() = default;

void MidiClientMBS::Init(const std::string& name) { lasterror_ = system_->Open(name); }

void MidiClientMBS::CreateInputPort(const std::string& name, MidiPortMBS& port) {
  // The callback holds a reference to the port, so the port must outlive it. The source endpoint
  // carries only the handle, with an empty name.
  const std::uint32_t handle = system_->CreateInputPort(name, [&port](const MidiDelivery& delivery) {
    const MidiEndpointMBS source(delivery.sourceHandle, std::string());
    port.Event_Read(source, MidiPacketListMBS(delivery.packets));
  });
  if (handle == 0) {
    lasterror_ = system_->LastStatus();
    return;
  }
  port.client_ = this;
  port.handle_ = handle;
}

int MidiClientMBS::NumberOfSources() {
  sources_ = system_->Sources();
  return static_cast<int>(sources_.size());
}

std::shared_ptr<MidiEndpointMBS> MidiClientMBS::GetSource(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= sources_.size()) return nullptr;
  const MidiSourceInfo& source = sources_[static_cast<std::size_t>(index)];
  return std::make_shared<MidiEndpointMBS>(source.handle, source.name);
}

int MidiPortMBS::ConnectSource(const MidiEndpointMBS& source) {
  // A port whose creation failed never got a client, so it cannot connect.
  if (client_ == nullptr) return -1;
  return client_->system_->Connect(source.Handle());
}

}  // namespace melodrome
