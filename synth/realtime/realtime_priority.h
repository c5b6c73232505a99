#pragma once
// Real-time scheduling for the threads that must not wait: on a busy machine a thread at
// normal priority can wait tens of milliseconds for a core. The audio output would then run
// dry, and the sequencer's input pool overflow, losing events, Note Offs among them.
//
// Threads: RealtimePriorityFor on any thread; RaiseCallingThreadToRealtime acts on the
// calling thread only.

namespace melodrome {

// Highest first: the sound must not wait for the input, and comes 10 above it whatever the
// system allows. Our own audio output's thread and FluidSynth's (its setting
// "audio.realtime-prio") take the audio priority.
inline constexpr int kAudioPriority = 60;
inline constexpr int kMidiInputPriority = 50;

// The SCHED_FIFO priority for a thread that wants `wanted`, one of the priorities above, or
// 0 for none. RLIMIT_RTPRIO caps what a thread may take: each then takes as far below the cap
// as it wanted below the audio priority (the audio thread the cap itself), so that the
// threads keep their order and distance, and a thread that would fall below 1 gets none.
// The limit binds a privileged process as well. Without one (0, the default) only a
// privileged process may run at real-time priority: the priority wanted, for it to try.
int RealtimePriorityFor(int wanted);

// Puts the calling thread under SCHED_FIFO at RealtimePriorityFor(wanted). Returns the
// priority it now runs at, or 0 where it may take none; the thread's scheduling is then
// unchanged.
int RaiseCallingThreadToRealtime(int wanted);

}  // namespace melodrome
