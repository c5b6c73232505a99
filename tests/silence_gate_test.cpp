// When the audio output may stop rendering, and that the next message starts it again.

#include "synth/fluidsynth/silence_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace melodrome {
namespace {

// The hold and each rendered period are in the same unit, so the gate needs 256 / 64 = 4 quiet
// periods in a row before it rests.
constexpr int kHold = 256;
constexpr int kPeriod = 64;
// Just under the threshold, so it counts as silence; a peak of exactly kInaudible does not, as the
// "at -90 dBFS" case shows.
constexpr float kQuiet = SilenceGate::kInaudible * 0.99F;

struct Step {
  int voices;
  float peak;
  bool messageBefore;  // a message arrives before this period is rendered
};

struct Case {
  std::string name;
  std::vector<Step> steps;
  // Index of the step whose Rendered call first returned true.
  int restsAfterStep;  // -1: never rests
};

std::vector<Step> Repeat(Step step, int times) { return std::vector<Step>(static_cast<std::size_t>(times), step); }

std::vector<Step> Join(std::vector<Step> first, const std::vector<Step>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(SilenceGateTest, RestsOnlyAfterTheHoldOfSilenceWithNoVoice) {
  const int holdPeriods = kHold / kPeriod;
  // Tail case: step 0 has a voice and step 1 an audible peak, so the quiet run starts at step 2
  // and the hold ends at step 5. Message case: the message before step 3 resets the count, and the
  // rest comes only after steps 4 to 7.
  const std::vector<Case> cases = {
      {"silent from the start", Repeat({0, 0.0F, false}, holdPeriods + 2), holdPeriods - 1},
      {"just below -90 dBFS", Repeat({0, kQuiet, false}, holdPeriods + 2), holdPeriods - 1},
      {"at -90 dBFS", Repeat({0, SilenceGate::kInaudible, false}, holdPeriods + 2), -1},
      {"a voice still active though silent", Repeat({1, 0.0F, false}, holdPeriods + 2), -1},
      {"a tail after the last voice", Join({{1, 0.5F, false}, {0, 1e-3F, false}}, Repeat({0, 0.0F, false}, holdPeriods)),
       holdPeriods + 1},
      {"a message during the hold starts it anew",
       Join(Join(Repeat({0, 0.0F, false}, holdPeriods - 1), {{0, 0.0F, true}}), Repeat({0, 0.0F, false}, holdPeriods)),
       2 * holdPeriods - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SilenceGate gate(kHold);
    int restedAt = -1;
    // Stops at the first rest, so no step is rendered on a resting gate.
    for (int i = 0; i < static_cast<int>(c.steps.size()) && restedAt < 0; ++i) {
      const Step& step = c.steps[static_cast<std::size_t>(i)];
      if (step.messageBefore) {
        // While the gate is awake a message only restarts the hold and asks for no wake.
        EXPECT_FALSE(gate.MessageArrived()) << "not resting: no wake needed";
      }
      if (gate.Rendered(step.voices, step.peak, kPeriod)) restedAt = i;
    }
    EXPECT_EQ(restedAt, c.restsAfterStep);
    EXPECT_EQ(gate.Resting(), c.restsAfterStep >= 0);
  }
}

TEST(SilenceGateTest, AMessageWhileRestingAsksForAWakeAndTheHoldStartsAgain) {
  SilenceGate gate(kHold);
  // Renders silent periods until the gate first rests.
  while (!gate.Rendered(0, 0.0F, kPeriod)) {
  }
  EXPECT_FALSE(gate.Wake()) << "no message yet: keeps resting";
  EXPECT_TRUE(gate.Resting());

  EXPECT_TRUE(gate.MessageArrived()) << "the output must be woken";
  EXPECT_TRUE(gate.Wake());
  EXPECT_FALSE(gate.Resting());
  EXPECT_FALSE(gate.Wake()) << "already awake";

  // Starts at 1 because the final Rendered call, the one that returns true, is not counted by the
  // loop.
  int periods = 1;
  while (!gate.Rendered(0, 0.0F, kPeriod)) ++periods;
  EXPECT_EQ(periods, kHold / kPeriod) << "a whole hold again before the next rest";
}

}  // namespace
}  // namespace melodrome
