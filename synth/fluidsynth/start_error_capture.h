#pragma once
// What went wrong while the synthesizer starts, in FluidSynth's own words.
//
// FluidSynth reports a failure's cause only to its log, which prints to standard error, and
// a failed audio driver also makes ALSA print lines of its own. While a capture lives,
// FluidSynth's errors are kept instead of printed and ALSA's messages on this thread are
// dropped, so that a failure can be told in one line, and a PulseAudio failure followed by a
// working ALSA output tells nothing at all. Outside a capture FluidSynth logs as usual.
//
// Threads: made and used on the thread that starts the synthesizer (the GUI thread); one
// capture at a time. FluidSynth's threads may log meanwhile; their errors are kept too.

#include <string>

namespace melodrome {

class StartErrorCapture {
 public:
  StartErrorCapture();
  ~StartErrorCapture();
  StartErrorCapture(const StartErrorCapture&) = delete;
  StartErrorCapture& operator=(const StartErrorCapture&) = delete;

  // The first error logged since the capture began or since the last call; `fallback` when
  // there was none. Further errors of the same step only restate the first one.
  std::string TakeFirst(const std::string& fallback);
};

}  // namespace melodrome
