#include "synth/fluidsynth/silence_gate.h"

namespace melodrome {

// The pending flag is set before the resting flag is read here, and the renderer sets the
// resting flag before it reads the pending flag (both sequentially consistent): so either
// the message sees the rest and wakes the renderer, or the renderer sees the message and
// does not rest.
bool SilenceGate::MessageArrived() {
  messagePending_.store(true);
  return resting_.load();
}

bool SilenceGate::Rendered(int activeVoices, float peak, int frames) {
  const bool audible = activeVoices > 0 || peak >= kInaudible;
  // A message may have come during this render, too late for it to act: wait for the next.
  if (messagePending_.exchange(false) || audible) {
    quietFrames_ = 0;
    return false;
  }
  quietFrames_ += frames;
  if (quietFrames_ < holdFrames_) return false;
  resting_.store(true);
  if (messagePending_.exchange(false)) {
    resting_.store(false);
    quietFrames_ = 0;
    return false;
  }
  return true;
}

// The messages that came before the wake act in the next render: the hold counts from there.
bool SilenceGate::Wake() {
  if (!resting_.load() || !messagePending_.exchange(false)) return false;
  quietFrames_ = 0;
  resting_.store(false);
  return true;
}

}  // namespace melodrome
