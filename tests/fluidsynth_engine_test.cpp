// The real synthesizer and SoundFont, rendered offline: no sound device needed.

#include "synth/fluidsynth/fluidsynth_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "synth/midi_playback_mbs.h"

namespace melodrome {
namespace {

constexpr int kSampleRate = 48000;
// FluidSynth's block: renders of whole blocks start right where the last message acts.
constexpr int kBlock = 64;

double PeakDbfs(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  return peak > 0.0f ? 20.0 * std::log10(static_cast<double>(peak)) : -1000.0;
}

int Frames(double seconds) {
  return static_cast<int>(seconds * kSampleRate) / kBlock * kBlock;
}

class FluidSynthEngineTest : public ::testing::Test {
 protected:
  FluidSynthEngineTest() {
    auto engine = std::make_unique<FluidSynthEngine>(
        FluidSynthEngine::Options{MELODROME_SOUNDFONT, kSampleRate, false});
    engine_ = engine.get();
    player_ = std::make_unique<MidiPlaybackMBS>(std::move(engine));
  }

  std::int32_t IdOf(const std::string& name) const {
    for (int i = 0; i < player_->InstrumentCount(); ++i) {
      if (player_->InstrumentName(player_->InstrumentID(i)) == name) return player_->InstrumentID(i);
    }
    ADD_FAILURE() << "no instrument named " << name;
    return 0;
  }

  FluidSynthEngine* engine_;
  std::unique_ptr<MidiPlaybackMBS> player_;
};

// Every preset, drum kits (bank 128) included, must sound as itself on channel 0 once
// selected through the bank-select pair and a program change.
TEST_F(FluidSynthEngineTest, EveryInstrumentSoundsAsItselfOnChannelZero) {
  ASSERT_TRUE(player_->Init());
  const std::vector<SynthPreset> presets = engine_->Presets();
  ASSERT_GE(presets.size(), 129u);  // the General MIDI set and at least one drum kit
  ASSERT_EQ(player_->InstrumentCount(), static_cast<int>(presets.size()));

  int drumKits = 0;
  for (int i = 0; i < player_->InstrumentCount(); ++i) {
    const SynthPreset& preset = presets[static_cast<std::size_t>(i)];
    SCOPED_TRACE(testing::Message() << preset.bank << ":" << preset.program << " " << preset.name);
    player_->SendMidiEvent(0xB0, 120, 0, 0);  // all sound off: nothing left of the last one
    player_->SetInstrumentIDOnChannel(0, player_->InstrumentID(i));

    const std::optional<SynthPreset> selected = engine_->ProgramOnChannel(0);
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->bank, preset.bank);
    EXPECT_EQ(selected->program, preset.program);
    EXPECT_EQ(selected->name, preset.name);  // not a substitute FluidSynth fell back to

    for (int key : {36, 38, 60, 72}) player_->SendMidiEvent(0x90, key, 100, 0);
    // The slowest attacks (Helicopter, Applause) reach about -33 dBFS by then; what is left
    // of the previous instrument in the reverb stays below -50 dBFS.
    EXPECT_GT(PeakDbfs(engine_->RenderOffline(Frames(0.25))), -45.0);
    if (preset.bank == 128) ++drumKits;
  }
  EXPECT_GE(drumKits, 1);
}

// A ten-note chord, two hands of F major, at velocity 110 must come out loud but unclipped.
class ChordLevelTest : public FluidSynthEngineTest,
                       public ::testing::WithParamInterface<const char*> {};

TEST_P(ChordLevelTest, PeaksBetweenMinusSixAndMinusOneDbfs) {
  ASSERT_TRUE(player_->Init());
  player_->SetInstrumentIDOnChannel(0, IdOf(GetParam()));
  for (int key : {41, 48, 53, 57, 60, 65, 69, 72, 77, 81}) player_->SendMidiEvent(0x90, key, 110, 0);
  const double peak = PeakDbfs(engine_->RenderOffline(Frames(0.5)));
  EXPECT_GE(peak, -6.0);
  EXPECT_LE(peak, -1.0);
}

INSTANTIATE_TEST_SUITE_P(FluidSynthEngine, ChordLevelTest,
                         ::testing::Values("Piano 1", "E.Piano 1", "Organ 1"));

TEST_F(FluidSynthEngineTest, SystemResetReturnsChannelsToTheirDefaults) {
  ASSERT_TRUE(player_->Init());
  player_->SetInstrumentIDOnChannel(0, MidiPlaybackMBS::MakeInstrumentID(128, 0));
  ASSERT_EQ(engine_->ProgramOnChannel(0).value().bank, 128);
  player_->SendMidiEvent(0xFF, 0, 0, 0);
  const std::optional<SynthPreset> selected = engine_->ProgramOnChannel(0);
  ASSERT_TRUE(selected.has_value());
  EXPECT_EQ(selected->bank, 0);
  EXPECT_EQ(selected->program, 0);
}

TEST(FluidSynthEngineStart, MissingSoundFontFailsWithOneLineOnStandardError) {
  const std::string path = "/nonexistent/melodrome-missing.sf2";
  auto engine =
      std::make_unique<FluidSynthEngine>(FluidSynthEngine::Options{path, kSampleRate, false});
  FluidSynthEngine* fluid = engine.get();
  MidiPlaybackMBS player(std::move(engine));

  testing::internal::CaptureStderr();
  EXPECT_FALSE(player.Init());
  const std::string error = testing::internal::GetCapturedStderr();

  EXPECT_EQ(player.Lasterror(), FluidSynthEngine::kNoSoundFont);
  EXPECT_EQ(error.rfind("melodrome: cannot load the SoundFont " + path + ": ", 0), 0u) << error;
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 1) << error;
  EXPECT_EQ(player.InstrumentCount(), 0);
  EXPECT_TRUE(fluid->RenderOffline(kBlock).empty());
  EXPECT_FALSE(fluid->ProgramOnChannel(0).has_value());
  fluid->Send(0x90, 60, 100);  // must be harmless
}

}  // namespace
}  // namespace melodrome
