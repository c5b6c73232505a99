#pragma once
// Test builds only (the library's hooked variant, MELODROME_AUDIO_TEST_HOOKS): two places where
// a test can hold a thread, to put a message or a quit exactly where a preempted audio thread
// would let it land. The program's own build has neither the hooks nor their calls.
//
// Threads: set while no output exists; each is called on the thread named.

#include <functional>

namespace melodrome {

struct PulseOutputTestHooks {
  // The audio thread, after it looked at what it has to do and before it waits for more.
  std::function<void()> beforeWait;
  // The thread that destroys the output, once it has told the audio thread to stop.
  std::function<void()> stopRequested;
};

extern PulseOutputTestHooks pulseOutputTestHooks;

}  // namespace melodrome
