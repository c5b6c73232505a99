#pragma once
// The synthesizer engine over FluidSynth: one synthesizer, one SoundFont, and (in the
// program) an audio output through PulseAudio, or ALSA where there is no sound server.
// Once the sound has died away the synthesizer stops rendering, and the sound server's
// stream goes or pauses, until the next message (GatedRenderer, PulseOutput).
//
// Threads: Start, Presets, RenderOffline and ProgramOnChannel are called on the GUI thread
// (or a test's or benchmark's one thread). Send may be called from two threads at once, and
// alongside those; never at the same time as Start. Resting and Underruns on any thread.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "synth/synth_engine.h"

namespace melodrome {

class FluidSynthEngine : public SynthEngine {
 public:
  struct Options {
    std::string soundFontPath;  // empty: the SoundFont the program was built for
    double sampleRate = 48000.0;
    bool audioOutput = true;  // off: nothing plays until RenderOffline is called
  };

  // Start's nonzero statuses.
  static constexpr int kNoSynthesizer = 1;
  static constexpr int kNoSoundFont = 2;
  static constexpr int kNoAudioOutput = 3;

  FluidSynthEngine();
  explicit FluidSynthEngine(Options options);
  ~FluidSynthEngine() override;
  FluidSynthEngine(const FluidSynthEngine&) = delete;
  FluidSynthEngine& operator=(const FluidSynthEngine&) = delete;

  // Once started, later calls return 0 and change nothing; after a failure it may be retried.
  int Start() override;
  void Send(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override;
  std::vector<SynthPreset> Presets() const override;

  // With the audio output off: the next `frames` frames of sound, left and right interleaved.
  // Empty when the engine is not started or plays to an audio output. FluidSynth works in
  // blocks of 64 frames and a message sent between renders takes effect at the next block;
  // render multiples of 64 frames so that it takes effect at the start of the next render.
  std::vector<float> RenderOffline(int frames);

  // Whether the synthesizer rests: its output died away and nothing renders until a message.
  bool Resting() const;
  // How often the sound server ran out of sound to play (0 on ALSA and offline).
  long Underruns() const;

  // The bank and program FluidSynth reports selected on the channel, and the name of the
  // preset that actually sounds there (it differs when FluidSynth substituted another).
  // Empty when not started or the channel is outside 0..15.
  std::optional<SynthPreset> ProgramOnChannel(int channel) const;

 private:
  struct Fluid;

  Options options_;
  std::unique_ptr<Fluid> fluid_;
  std::vector<SynthPreset> presets_;
};

}  // namespace melodrome
