// The audio output's renderer against a synthesizer rendering without pause, both real
// FluidSynth with the program's SoundFont, offline: a note's tail is played out before
// rendering stops, and a message after the rest sounds from the very next period.

#include "synth/fluidsynth/gated_renderer.h"

#include <fluidsynth.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace melodrome {
namespace {

constexpr double kRate = 48000.0;
constexpr int kPeriod = 64;

struct Synth {
  Synth() {
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.83);
    synth.reset(new_fluid_synth(settings.get()));
    EXPECT_NE(fluid_synth_sfload(synth.get(), MELODROME_SOUNDFONT, 1), FLUID_FAILED);
  }
  std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings{new_fluid_settings(),
                                                                               delete_fluid_settings};
  std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth{nullptr, delete_fluid_synth};
};

// One period, interleaved.
std::vector<float> Period(GatedRenderer& renderer) {
  std::vector<float> out(2 * kPeriod);
  renderer.Render(kPeriod, out.data(), out.data() + 1, 2);
  return out;
}

std::vector<float> Period(fluid_synth_t* synth) {
  std::vector<float> out(2 * kPeriod);
  fluid_synth_write_float(synth, kPeriod, out.data(), 0, 2, out.data(), 1, 2);
  return out;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.0F;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak;
}

int FirstAbove(const std::vector<float>& samples, float level) {
  const auto at = std::find_if(samples.begin(), samples.end(), [level](float s) { return std::fabs(s) > level; });
  return at == samples.end() ? -1 : static_cast<int>(at - samples.begin());
}

// The organ's voices end within a quarter second of the release, its reverb tail (at full
// send) lasts more than a second after that: the case where stopping at the last voice would
// cut the most.
constexpr int kOrgan = 16;
constexpr int kReverbSend = 91;
const std::vector<int> kChord = {48, 55, 60, 64, 67, 72};

class GatedRendererTest : public ::testing::Test {
 protected:
  GatedRendererTest() {
    Both([](fluid_synth_t* synth) {
      fluid_synth_program_change(synth, 0, kOrgan);
      fluid_synth_cc(synth, 0, kReverbSend, 127);
    });
  }

  // Both synthesizers get the message; only the gated one is told (as the engine does).
  template <typename Message>
  void Both(Message message) {
    message(gated_.synth.get());
    message(continuous_.synth.get());
    woken_ = renderer_.MessageArrived();
  }
  void ChordOn() {
    Both([](fluid_synth_t* synth) {
      for (int key : kChord) fluid_synth_noteon(synth, 0, key, 127);
    });
  }
  void ChordOff() {
    Both([](fluid_synth_t* synth) {
      for (int key : kChord) fluid_synth_noteoff(synth, 0, key);
    });
  }

  // Renders both until the gated one rests; every period must match the continuous render.
  // Returns the periods rendered.
  int RenderBothUntilRest(int limitPeriods) {
    int periods = 0;
    while (!renderer_.Resting() && periods < limitPeriods) {
      const std::vector<float> gated = Period(renderer_);
      const std::vector<float> continuous = Period(continuous_.synth.get());
      EXPECT_EQ(gated, continuous) << "period " << periods;
      ++periods;
    }
    return periods;
  }

  Synth gated_;
  Synth continuous_;
  GatedRenderer renderer_{gated_.synth.get(), kRate};
  bool woken_ = false;
};

TEST_F(GatedRendererTest, ANotesReleaseAndReverbTailArePlayedOutBeforeRenderingStops) {
  const int tenSeconds = static_cast<int>(10 * kRate) / kPeriod;
  ChordOn();
  EXPECT_EQ(RenderBothUntilRest(static_cast<int>(0.2 * kRate) / kPeriod), static_cast<int>(0.2 * kRate) / kPeriod)
      << "a held note never rests";
  ChordOff();
  const int periods = RenderBothUntilRest(tenSeconds);
  ASSERT_TRUE(renderer_.Resting()) << "still rendering 10 s after the note ended";
  EXPECT_GT(periods, static_cast<int>(GatedRenderer::kHoldSeconds * kRate) / kPeriod)
      << "rested before the hold after the release";

  // Where the gated renderer stopped, the continuous one stays below -90 dBFS for good, and the
  // gated one hands out silence.
  float continuousPeak = 0.0F;
  for (int i = 0; i < static_cast<int>(5 * kRate) / kPeriod; ++i) {
    continuousPeak = std::max(continuousPeak, Peak(Period(continuous_.synth.get())));
    EXPECT_EQ(Peak(Period(renderer_)), 0.0F);
  }
  EXPECT_LT(continuousPeak, SilenceGate::kInaudible);
  EXPECT_TRUE(renderer_.Resting());
}

TEST_F(GatedRendererTest, AMessageAfterTheRestWakesTheOutputAndSoundsInTheNextPeriod) {
  ChordOn();
  ChordOff();
  RenderBothUntilRest(static_cast<int>(10 * kRate) / kPeriod);
  ASSERT_TRUE(renderer_.Resting());
  EXPECT_FALSE(woken_) << "messages while rendering ask for no wake";

  // A controller alone wakes it, and what it plays on resuming stays below hearing: no click.
  fluid_synth_cc(gated_.synth.get(), 0, 7, 100);
  EXPECT_TRUE(renderer_.MessageArrived());
  const std::vector<float> resumed = Period(renderer_);
  EXPECT_FALSE(renderer_.Resting());
  EXPECT_LT(Peak(resumed), SilenceGate::kInaudible);

  ChordOn();
  const std::vector<float> gated = Period(renderer_);
  const std::vector<float> continuous = Period(continuous_.synth.get());
  const float onset = 1e-3F;  // -60 dBFS
  ASSERT_GE(FirstAbove(continuous, onset), 0) << "the note starts within a period";
  EXPECT_EQ(FirstAbove(gated, onset), FirstAbove(continuous, onset));
}

}  // namespace
}  // namespace melodrome
