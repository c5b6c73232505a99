#pragma once
// The synthesizer's output to a PulseAudio server (PipeWire's pulse server too), on an audio
// thread of its own.
//
// It renders each period the moment the server asks for it, so a note waits for no buffer of
// ours. Once the renderer rests (the output died away) the stream goes (PulseAudio) or pauses
// (PipeWire): the server has nothing of ours to mix and the thread sleeps without wake-ups,
// connected to the server. The next message wakes the thread at once and the stream plays.
//
// When the server goes away (a restart, a crash) or ends the stream, the audio thread connects
// again by itself, trying at growing intervals and whenever a message wakes the synthesizer;
// meanwhile the sound is rendered into nothing. Connected, it keeps no timer.
//
// Threads: made and destroyed on the thread that starts the synthesizer; Wake on any thread;
// Underruns on any thread. The renderer is used on the audio thread only.

#include <memory>
#include <stdexcept>
#include <string>

#include "synth/fluidsynth/gated_renderer.h"

namespace melodrome {

class PulseOutput {
 public:
  // The server took the connection but has not answered within a few seconds (stopped).
  struct NoAnswer : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // Connects to the default server with a stream of float stereo at `sampleRate`, buffered as
  // that server plays best. Throws std::runtime_error, with the server's reason, when it cannot;
  // NoAnswer when it waited a few seconds in vain.
  PulseOutput(GatedRenderer& renderer, double sampleRate);
  ~PulseOutput();
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  // The renderer rests and a message has come: play again.
  void Wake();

  // How often the server ran out of our sound while the stream played.
  long Underruns() const;

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

}  // namespace melodrome
