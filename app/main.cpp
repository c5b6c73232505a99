// Melodrome: a keyboard synthesizer. Plug in a MIDI keyboard, start it, play.

#include "app/startup.h"
#include "synth/alsa/alsa_sequencer.h"
#include "synth/fluidsynth/fluidsynth_engine.h"
#include "ui/framework/application.h"
#include "ui/framework/single_instance.h"

int main(int argc, char** argv) {
  ui::Runtime runtime(argc, argv, "Melodrome", MELODROME_VERSION);
  // Started again while running (from the desktop's launcher, say): bring the running one to the front.
  if (ui::ActivateRunningInstance("melodrome")) return 0;
  const auto activations = ui::ListenForActivations("melodrome");
  if (!activations && ui::ActivateRunningInstance("melodrome")) return 0;

  return melodrome::_Main({
      .NewMidiSystem = [] { return std::make_unique<melodrome::AlsaSequencer>(); },
      .NewSynthEngine = [] { return std::make_unique<melodrome::FluidSynthEngine>(); },
  });
}
