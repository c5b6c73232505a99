// The synthesizer on a real sound server that goes away under it and comes back, as a desktop's
// does: a crash and restart, a package upgrade restarting PipeWire, a stream killed by a mixer.
// The servers are the test's own (PrivateSoundServer); what the engine plays is recorded from
// the null sink's monitor.

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "tests/support/engine_on_sound_server.h"

namespace testsupport {
namespace {

using Kind = PrivateSoundServer::Kind;

double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

enum class Disruption { kServerRestarted, kStreamKilled };

struct RestartCase {
  const char* name;
  Kind kind;
  Disruption disruption;
  bool duringNote;  // else while the engine rests
};

void PrintTo(const RestartCase& c, std::ostream* out) { *out << c.name; }

class SoundServerRestart : public EngineOnSoundServer, public ::testing::WithParamInterface<RestartCase> {
 protected:
  void SetUp() override { StartServer(GetParam().kind); }

  void Disrupt() {
    if (GetParam().disruption == Disruption::kServerRestarted) {
      server->Kill();
      server->Start();
      return;
    }
    ASSERT_EQ(server->KillStreams(), 1);
  }

  // The next note once everything sounding has died away, so that only that note is heard.
  double PeakOfNoteAfterRest() {
    if (!WaitUntil([this] { return engine->Resting(); }, 10.0)) {
      ADD_FAILURE() << "the engine never came to rest";
      return 0.0;
    }
    return PeakOfNote(10.0);
  }
};

TEST_P(SoundServerRestart, TheNextNoteSoundsWithTheSameInstrument) {
  StartEngine();
  engine->Send(0xC0, 19, 0);  // Church Organ
  const std::optional<melodrome::SynthPreset> instrument = engine->ProgramOnChannel(0);
  ASSERT_TRUE(instrument.has_value());

  if (GetParam().duringNote) {
    MonitorRecorder recorder;
    engine->Send(0x90, 64, 100);
    ASSERT_GT(recorder.PeakWithin(10.0, kHeard), kHeard) << "the held note before the disruption";
  } else {
    ASSERT_TRUE(WaitUntil([this] { return engine->Resting(); }, 10.0));
  }
  Disrupt();
  if (GetParam().duringNote) engine->Send(0x80, 64, 0);

  EXPECT_GT(PeakOfNoteAfterRest(), kHeard) << "the first note after the disruption";
  EXPECT_GT(PeakOfNoteAfterRest(), kHeard) << "the second";
  const std::optional<melodrome::SynthPreset> after = engine->ProgramOnChannel(0);
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->bank, instrument->bank);
  EXPECT_EQ(after->program, instrument->program);
  EXPECT_EQ(after->name, instrument->name);
}

INSTANTIATE_TEST_SUITE_P(
    Disruptions, SoundServerRestart,
    ::testing::Values(
        RestartCase{"PulseAudioKilledWhileResting", Kind::kPulseAudio, Disruption::kServerRestarted, false},
        RestartCase{"PulseAudioKilledDuringANote", Kind::kPulseAudio, Disruption::kServerRestarted, true},
        RestartCase{"PulseAudioStreamKilledDuringANote", Kind::kPulseAudio, Disruption::kStreamKilled, true},
        RestartCase{"PipeWirePulseKilledWhileResting", Kind::kPipeWire, Disruption::kServerRestarted, false},
        RestartCase{"PipeWirePulseKilledDuringANote", Kind::kPipeWire, Disruption::kServerRestarted, true},
        RestartCase{"PipeWireStreamKilledDuringANote", Kind::kPipeWire, Disruption::kStreamKilled, true}),
    [](const ::testing::TestParamInfo<RestartCase>& param) { return std::string(param.param.name); });

class SoundServerAway : public EngineOnSoundServer, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override { StartServer(GetParam()); }
};

// Played into nothing: a note that ends while no server is there must not sound once the
// server is back, and waiting for the server must not keep a processor busy.
TEST_P(SoundServerAway, NotesMeanwhileAreLostAndTheWaitCostsLittle) {
  StartEngine();
  ASSERT_TRUE(WaitUntil([this] { return engine->Resting(); }, 10.0));
  server->Kill();

  const double cpuBefore = ProcessCpuSeconds();
  engine->Send(0x90, 60, 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  engine->Send(0x80, 60, 0);
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Spinning would take about the whole 3.3 s; the note itself takes a few hundredths.
  EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 1.0);

  server->Start();
  ASSERT_TRUE(WaitUntil([this] { return server->HasClient("Melodrome"); }, 10.0)) << "no connection again";
  {
    MonitorRecorder recorder;
    EXPECT_EQ(recorder.PeakWithin(1.0), 0.0) << "the note played while the server was away";
  }
  EXPECT_GT(PeakOfNote(10.0), kHeard);
}

INSTANTIATE_TEST_SUITE_P(Servers, SoundServerAway, ::testing::Values(Kind::kPulseAudio, Kind::kPipeWire),
                         ::testing::PrintToStringParamName());

class SoundServerStart : public EngineOnSoundServer {
 protected:
  void SetUp() override { StartServer(Kind::kPulseAudio); }
};

// A server stopped with SIGSTOP takes the connection and never answers. The start (on the
// GUI thread) waits a few seconds for it, then goes on as without a server.
TEST_F(SoundServerStart, AServerThatNeverAnswersHoldsTheStartAFewSecondsAtMost) {
  server->Freeze();
  engine = std::make_unique<melodrome::FluidSynthEngine>();
  ::testing::internal::CaptureStderr();
  const auto started = std::chrono::steady_clock::now();
  const int status = engine->Start();
  const auto waited = std::chrono::steady_clock::now() - started;
  const std::string errors = ::testing::internal::GetCapturedStderr();
  server->Thaw();

  EXPECT_LT(waited, std::chrono::seconds(20)) << errors;
  // Where ALSA plays the synthesizer starts; elsewhere (no sound card) it reports both outputs.
  if (status != 0) {
    EXPECT_EQ(status, melodrome::FluidSynthEngine::kNoAudioOutput);
    EXPECT_NE(errors.find("pulseaudio: cannot connect"), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace testsupport
