// The main window on the real synthesizer and SoundFont, rendered offline: the tuning it
// sends must sound as the window shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "synth/component_pack.h"
#include "synth/fluidsynth/fluidsynth_engine.h"
#include "synth/window1.h"
#include "tests/support/main_window_fixture.h"

namespace melodrome::testing {
namespace {

constexpr int kSampleRate = 48000;

// Normalised correlation of `length` samples with the same number `lag` samples later.
double Correlation(const std::vector<double>& x, std::size_t lag, std::size_t length) {
  double xy = 0, xx = 0, yy = 0;
  for (std::size_t n = 0; n < length; ++n) {
    xy += x[n] * x[n + lag];
    xx += x[n] * x[n];
    yy += x[n + lag] * x[n + lag];
  }
  return xy / std::sqrt(xx * yy);
}

// The fundamental of a steady tone between 50 and 2000 Hz. The first strong peak of the
// autocorrelation over a short stretch gives the period roughly; a peak many periods later,
// over the rest of the signal, gives it to a small fraction of a sample.
double Fundamental(const std::vector<double>& x) {
  const std::size_t shortest = kSampleRate / 2000, longest = kSampleRate / 50, stretch = 2048;
  std::vector<double> r(longest + 2);
  double strongest = 0;
  for (std::size_t lag = shortest - 1; lag <= longest + 1; ++lag) {
    r[lag] = Correlation(x, lag, stretch);
    strongest = std::max(strongest, r[lag]);
  }
  std::size_t period = shortest;
  while (
      !(r[period] >= 0.9 * strongest && r[period] >= r[period - 1] && r[period] >= r[period + 1]))
    ++period;

  const std::size_t periods = x.size() / 2 / period;
  // Room for the lags tried near the far peak, which the rough period may put a little later.
  const std::size_t length = x.size() - periods * (period + 3) - 3;
  const auto peakNear = [&](std::size_t lag) {
    std::size_t best = lag;
    for (std::size_t l = lag - 2; l <= lag + 2; ++l)
      if (Correlation(x, l, length) > Correlation(x, best, length)) best = l;
    const double before = Correlation(x, best - 1, length), at = Correlation(x, best, length),
                 after = Correlation(x, best + 1, length);
    return static_cast<double>(best) + 0.5 * (before - after) / (before - 2 * at + after);
  };
  const double rough = peakNear(period);
  const auto far = static_cast<std::size_t>(std::lround(static_cast<double>(periods) * rough));
  return kSampleRate * static_cast<double>(periods) / peakNear(far);
}

class RenderedTuning : public MainWindowFixture {
 protected:
  class Window1& openOnFluidSynth() {
    _RuntimeInitExternalClasses({
        .NewMidiSystem = []() -> std::unique_ptr<MidiSystem> {
          return std::make_unique<FakeMidiSystem>();
        },
        .NewSynthEngine = [this]() -> std::unique_ptr<SynthEngine> {
          auto made = std::make_unique<FluidSynthEngine>(
              FluidSynthEngine::Options{MELODROME_SOUNDFONT, kSampleRate, false});
          fluid = made.get();
          return made;
        },
    });
    return Window1();
  }

  // The A above middle C, held for 0.3 s; its first 0.1 s, the attack, is left out.
  double playA4(class Window1& w) {
    w.player->SendMidiEvent(0xB0, 120, 0, 0);  // all sound off
    w.player->SendMidiEvent(0x90, 69, 100, 0);
    const std::vector<float> stereo = fluid->RenderOffline(kSampleRate * 3 / 10);
    w.player->SendMidiEvent(0x80, 69, 0, 0);
    std::vector<double> left;
    for (std::size_t i = 2 * kSampleRate / 10; i < stereo.size(); i += 2)
      left.push_back(static_cast<double>(stereo[i]));
    return Fundamental(left);
  }

  FluidSynthEngine* fluid = nullptr;
};

struct Tuning {
  int transposition, pitch;
};

TEST_F(RenderedTuning, NotesSoundAtTheTranspositionAndPitchShown) {
  auto& w = openOnFluidSynth();
  ASSERT_TRUE(fluid != nullptr && w.player);
  EXPECT_EQ(w.InstrumentsList->Text(), "Organ 1") << "a steady sound, selected by default";
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(w.Preset(k).Bold()) << "preset " << k;

  // Organ 1 sounds a stop an octave below the key as well: the tone repeats at 220 Hz.
  const double untuned = playA4(w);
  ASSERT_NEAR(untuned, 220.0, 220.0 * 0.03);
  const Tuning cases[] = {{-11, -64}, {-11, 0},  {-11, 64}, {0, -64}, {0, 0},
                          {0, 64},    {11, -64}, {11, 0},   {11, 64}};
  for (const Tuning& c : cases) {
    SCOPED_TRACE(::testing::Message() << "T " << c.transposition << ", P " << c.pitch);
    w.TransposeSlider->SetValue(-c.transposition);
    w.PitchSlider->SetValue(-c.pitch);
    const double cents = 1200 * std::log2(playA4(w) / untuned);
    EXPECT_NEAR(cents, 100 * c.transposition + c.pitch * 100.0 / 64, 3.0);
  }

  // A transposition sets the pitch back to 0, and must then sound exactly transposed.
  w.PitchSlider->SetValue(-20);
  w.TransposeSlider->SetValue(-5);
  EXPECT_NEAR(1200 * std::log2(playA4(w) / untuned), 500.0, 3.0);
}

}  // namespace
}  // namespace melodrome::testing
