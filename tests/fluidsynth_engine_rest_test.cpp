// The engine stops rendering once its sound has died away, and only what the synthesizer
// plays wakes it: rendered offline, no sound device needed.

#include <gtest/gtest.h>

#include <cstdint>

#include "synth/fluidsynth/fluidsynth_engine.h"

namespace melodrome {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 64;

// Renders block by block until the engine rests; false when it still renders after 10 s.
bool RenderUntilRest(FluidSynthEngine& engine) {
  for (int block = 0; block < 10 * kRate / kBlock; ++block) {
    engine.RenderOffline(kBlock);
    if (engine.Resting()) return true;
  }
  return false;
}

TEST(FluidSynthEngineRestTest, RestsOnceTheSoundDiedAwayAndWakesOnlyForWhatTheSynthesizerPlays) {
  FluidSynthEngine engine({MELODROME_SOUNDFONT, kRate, false});
  ASSERT_EQ(engine.Start(), 0);
  engine.Send(0x90, 60, 100);
  engine.RenderOffline(kRate / 10 / kBlock * kBlock);
  EXPECT_FALSE(engine.Resting()) << "a note sounds";
  engine.Send(0x80, 60, 0);
  ASSERT_TRUE(RenderUntilRest(engine));

  struct Case {
    const char* name;
    std::uint8_t status;
    std::uint8_t data1;
    std::uint8_t data2;
    bool wakes;
  };
  const Case cases[] = {
      {"active sensing, which a keyboard sends every 300 ms", 0xFE, 0, 0, false},
      {"clock", 0xF8, 0, 0, false},
      {"a data byte where the status belongs", 0x40, 0, 0, false},
      {"a controller", 0xB0, 7, 100, true},
      {"a note", 0x90, 64, 100, true},
      {"a reset", 0xFF, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine.Send(c.status, c.data1, c.data2);
    engine.RenderOffline(kBlock);
    EXPECT_EQ(engine.Resting(), !c.wakes);
    engine.Send(0xB0, 123, 0);  // all notes off
    EXPECT_TRUE(RenderUntilRest(engine));
  }
}

}  // namespace
}  // namespace melodrome
