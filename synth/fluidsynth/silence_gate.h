#pragma once
// Tells when the synthesizer's output has died away for good, so that the audio output can
// stop rendering (and the sound server stop mixing it) until the next MIDI message.
//
// The output has died away once no voice is active and every sample stayed below -90 dBFS
// for a hold time: voices end before their reverb and chorus tails do, and the hold lets
// those tails fall below hearing in full before rendering stops. A message that arrives while
// the gate is open again (during the hold, or while resting) starts the hold anew.
//
// Threads: MessageArrived may be called on any thread, at any time; the other members on
// the one thread that renders (the audio thread).

#include <atomic>

namespace melodrome {

class SilenceGate {
 public:
  // -90 dBFS: below hearing at any listening level, and below 16-bit resolution.
  static constexpr float kInaudible = 3.1623e-5F;

  explicit SilenceGate(int holdFrames) : holdFrames_(holdFrames) {}

  // A message reached the synthesizer. True when the renderer rests: its owner must wake it.
  bool MessageArrived();

  // After each render: how many voices are active, the largest magnitude among the samples
  // just rendered, and their frames. True when the renderer now rests; it renders nothing
  // more until Wake.
  bool Rendered(int activeVoices, float peak, int frames);

  bool Resting() const { return resting_.load(); }

  // Leaves the rest when a message has arrived since it began. True when it left.
  bool Wake();

 private:
  const int holdFrames_;
  int quietFrames_ = 0;
  std::atomic<bool> messagePending_{false};
  std::atomic<bool> resting_{false};
};

}  // namespace melodrome
