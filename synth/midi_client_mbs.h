#pragma once
// The MIDI client: one client of the system's MIDI service. GUI thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "synth/midi_system.h"

namespace melodrome {

class MidiClientMBS {
 public:
  explicit MidiClientMBS(std::unique_ptr<MidiSystem> system);
  virtual ~MidiClientMBS();
  MidiClientMBS(const MidiClientMBS&) = delete;
  MidiClientMBS& operator=(const MidiClientMBS&) = delete;

  // Opens the client under that name; Lasterror tells how it went.
  void Init(const std::string& name);
  // 0 = success, else the MIDI system's status of the last call.
  std::int32_t Lasterror() const { return lasterror_; }

 protected:
  MidiSystem& system() const { return *system_; }

 private:
  std::unique_ptr<MidiSystem> system_;
  std::int32_t lasterror_ = 0;
};

}  // namespace melodrome
