#include "synth/midi_client_mbs.h"

namespace melodrome {

MidiClientMBS::MidiClientMBS(std::unique_ptr<MidiSystem> system) : system_(std::move(system)) {}
MidiClientMBS::~MidiClientMBS() = default;

void MidiClientMBS::Init(const std::string& name) { lasterror_ = system_->Open(name); }

}  // namespace melodrome
