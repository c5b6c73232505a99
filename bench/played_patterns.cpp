/*
 * Plays fixed note patterns by sleeping until absolute moments counted from one start on the
 * monotonic clock, so a late wake-up never pushes the later notes back. MIDI status 0x90 starts a
 * note and 0x80 ends it.
 */
#include "bench/played_patterns.h"

#include <iterator>

#include "bench/clock.h"

namespace melodrome::bench {

void PlayShortChord(const PlayMessage& play) {
  constexpr std::uint8_t kChord[] = {60, 64, 67};
  for (std::uint8_t key : kChord) play(0x90, key, 100);
  SleepUntil(NowNs() + 200'000'000);
  for (std::uint8_t key : kChord) play(0x80, key, 0);
}

long PlayDensePattern(double seconds, const PlayMessage& play) {
  // One sixteenth at 180 beats a minute, in integer division: 60e9 / 180 = 333,333,333 ns a beat,
  // / 4 = 83,333,333 ns.
  constexpr std::int64_t kSixteenthNs = 60'000'000'000 / 180 / 4;
  constexpr std::uint8_t kChords[][3] = {{48, 52, 55}, {53, 57, 60}, {55, 59, 62}, {48, 52, 55}};
  constexpr std::uint8_t kRun[] = {72, 74, 76, 77, 79, 81, 83, 84, 83, 81, 79, 77, 76, 74};
  const std::int64_t start = NowNs();
  const auto ticks = static_cast<std::size_t>(seconds * 1e9 / static_cast<double>(kSixteenthNs));
  long notes = 0;
  for (std::size_t tick = 0; tick < ticks; ++tick) {
    SleepUntil(start + static_cast<std::int64_t>(tick) * kSixteenthNs);
    // Ends the previous tick's run note just before this tick's note starts, so the notes follow
    // one another without overlapping.
    if (tick > 0) play(0x80, kRun[(tick - 1) % std::size(kRun)], 0);
    if (tick % 4 == 0) {
      if (tick > 0) {
        for (std::uint8_t key : kChords[(tick / 4 - 1) % std::size(kChords)]) play(0x80, key, 0);
      }
      for (std::uint8_t key : kChords[(tick / 4) % std::size(kChords)]) play(0x90, key, 90);
      notes += 3;
    }
    play(0x90, kRun[tick % std::size(kRun)], 100);
    ++notes;
  }
  return notes;
}

}  // namespace melodrome::bench
