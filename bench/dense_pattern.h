#pragma once
// The dense playing both programs get: a run of sixteenth notes at 180 beats a minute and a
// chord on every fourth, each held until the next one. Runs on the calling thread, keeping
// time against the monotonic clock.

#include <cstdint>
#include <functional>

namespace melodrome::bench {

// Plays for `seconds`, handing each message to `play` (status, key, velocity) on time, and
// returns how many notes it started.
long PlayDensePattern(double seconds, const std::function<void(std::uint8_t, std::uint8_t, std::uint8_t)>& play);

}  // namespace melodrome::bench
