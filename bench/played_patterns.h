#pragma once
// What both programs are played in the benchmarks, so that each gets the very same notes on
// time. Each pattern runs on the calling thread, keeping time against the monotonic clock, and
// hands each message to `play` (status, key, velocity).

#include <cstdint>
#include <functional>

namespace melodrome::bench {

using PlayMessage = std::function<void(std::uint8_t status, std::uint8_t key, std::uint8_t velocity)>;

// A chord held for 0.2 s, whose sound then dies away: played before a program idles.
void PlayShortChord(const PlayMessage& play);

// Dense playing for `seconds`: a run of sixteenth notes at 180 beats a minute and a chord on
// every fourth, each held until the next one. Returns how many notes it started.
long PlayDensePattern(double seconds, const PlayMessage& play);

}  // namespace melodrome::bench
