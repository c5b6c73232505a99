#pragma once
// Real-time scheduling for the thread that reads MIDI input: on a busy machine a thread at
// normal priority can wait tens of milliseconds for a core, long enough for the sequencer's
// input pool to overflow and events, Note Offs among them, to be lost.
//
// Threads: acts on the calling thread only.

namespace melodrome {

// Below the synthesizer's audio thread, which FluidSynth raises to its setting
// "audio.realtime-prio" (60 unless set): the sound must not wait for the input.
inline constexpr int kMidiInputPriority = 50;

// Puts the calling thread under SCHED_FIFO at `wanted`, or at the highest priority below it
// that RLIMIT_RTPRIO allows. Returns the priority it now runs at, or 0 where no real-time
// priority is allowed; the thread's scheduling is then unchanged.
int RaiseCallingThreadToRealtime(int wanted);

}  // namespace melodrome
