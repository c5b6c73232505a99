#pragma once
// Renders the synthesizer for the audio output, and stops rendering once its output has died
// away (SilenceGate) until the next message. While it rests it hands out silence without
// touching the synthesizer, so an output that keeps asking costs next to nothing; an output
// that can pause (PulseOutput) stops asking and is woken by the next message.
//
// Threads: MessageArrived on any thread, after the message went to the synthesizer; the
// other members on the audio thread.

#include <fluidsynth.h>

#include "synth/fluidsynth/silence_gate.h"

namespace melodrome {

class GatedRenderer {
 public:
  // How long the output must stay below hearing, with no voice active, before rendering
  // stops. FluidSynth's longest reverb and chorus delay lines are far shorter: at the end of
  // it the effects hold nothing audible any more, so stopping cuts nothing.
  static constexpr double kHoldSeconds = 0.25;

  GatedRenderer(fluid_synth_t* synth, double sampleRate);

  // True when the renderer rests: the caller must wake the audio output.
  bool MessageArrived() { return gate_.MessageArrived(); }

  // The next `frames` frames into `left` and `right`, whose samples lie `stride` apart.
  // Silence, without rendering, while resting and no message has arrived.
  void Render(int frames, float* left, float* right, int stride);

  bool Resting() const { return gate_.Resting(); }
  // Leaves the rest when a message has arrived since it began. True when it left.
  bool Wake() { return gate_.Wake(); }

 private:
  fluid_synth_t* synth_;
  SilenceGate gate_;
};

}  // namespace melodrome
