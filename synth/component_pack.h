#pragma once
// The MIDI and synthesizer components the program is built on: the real ones (ALSA
// sequencer, FluidSynth) in the program, in-process doubles in tests. Installed once at
// start-up, before the main window opens. GUI thread only.

#include <functional>
#include <memory>

#include "synth/midi_system.h"
#include "synth/synth_engine.h"

namespace melodrome {

struct ComponentPack {
  std::function<std::unique_ptr<MidiSystem>()> NewMidiSystem;
  std::function<std::unique_ptr<SynthEngine>()> NewSynthEngine;
};

// Makes the components usable; later calls replace them.
void _RuntimeInitExternalClasses(ComponentPack pack);

// A new client of the MIDI system; none when no MIDI system is installed or it cannot be made.
std::unique_ptr<MidiSystem> NewMidiSystem();
// A new synthesizer engine, not yet started; none when it cannot be made.
std::unique_ptr<SynthEngine> NewSynthEngine();

}  // namespace melodrome
