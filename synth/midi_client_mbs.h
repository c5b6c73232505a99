#pragma once
// The MIDI client: one client of the system's MIDI service, with its input port and the
// sources present. GUI thread only; the port's Read event runs on the MIDI input thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "synth/midi_objects_mbs.h"
#include "synth/midi_port_mbs.h"
#include "synth/midi_system.h"

namespace melodrome {

class MidiClientMBS {
 public:
  explicit MidiClientMBS(std::unique_ptr<MidiSystem> system);
  // Stops the MIDI input thread before anything it reaches goes.
  virtual ~MidiClientMBS();
  MidiClientMBS(const MidiClientMBS&) = delete;
  MidiClientMBS& operator=(const MidiClientMBS&) = delete;

  // Opens the client under that name; Lasterror tells how it went.
  void Init(const std::string& name);
  // 0 = success, else the MIDI system's status of the last failed call.
  std::int32_t Lasterror() const { return lasterror_; }

  // Creates the input port for that port object: its Handle is nonzero on success; on
  // failure it stays 0 and Lasterror holds the status. The port must outlive the client.
  void CreateInputPort(const std::string& name, MidiPortMBS& port);

  // The sources present now. GetSource then names them from this one reading, so that a
  // scan sees one consistent list and asks the MIDI system once.
  int NumberOfSources();
  // The source at that index, from 0, of the last NumberOfSources; none past the last.
  std::shared_ptr<MidiEndpointMBS> GetSource(int index) const;

  // The MIDI setup gained or lost a port or a client. GUI thread.
  virtual void Event_ObjectAdded() {}
  virtual void Event_ObjectRemoved() {}

 private:
  friend class MidiPortMBS;
  std::unique_ptr<MidiSystem> system_;
  std::int32_t lasterror_ = 0;
  std::vector<MidiSourceInfo> sources_;
};

}  // namespace melodrome
