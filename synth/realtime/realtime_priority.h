#pragma once
// Real-time scheduling for the threads that must not wait: on a busy machine a thread at
// normal priority can wait tens of milliseconds for a core. The audio output would then run
// dry, and the sequencer's input pool overflow, losing events, Note Offs among them.
//
// Threads: acts on the calling thread only.

namespace melodrome {

// Highest first: the sound must not wait for the input. FluidSynth's own audio thread takes
// the audio priority too (its setting "audio.realtime-prio", 60 unless set).
inline constexpr int kAudioPriority = 60;
inline constexpr int kMidiInputPriority = 50;

// Puts the calling thread under SCHED_FIFO at `wanted`, one of the priorities above. Without
// the privilege to choose, RLIMIT_RTPRIO caps what a thread may take: each then takes as far
// below the cap as it wanted below the audio priority, so that the threads keep their order
// (the audio thread the cap itself). Returns the priority it now runs at, or 0 where no
// real-time priority is left for it; the thread's scheduling is then unchanged.
int RaiseCallingThreadToRealtime(int wanted);

}  // namespace melodrome
