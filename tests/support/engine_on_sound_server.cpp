/*
 * Fixture steps for tests that play the FluidSynth engine into a private sound server. StartServer
 * must come first; it may skip or fail the test. StartEngine then needs `server` to exist.
 * PeakOfNote records the server's monitor while one note sounds. TearDown destroys the engine
 * before the server it plays to.
 */
#include "tests/support/engine_on_sound_server.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace testsupport {

void EngineOnSoundServer::StartServer(Kind kind) {
  const std::string missing = PrivateSoundServer::MissingProgram(kind);
  if (!missing.empty()) {
    const char* ci = std::getenv("CI");
    // FAIL() and GTEST_SKIP() both return from this function, so when a program is missing no
    // server is made.
    if (ci != nullptr && std::string(ci) == "true") FAIL() << missing << " not found (run scripts/install-deps test)";
    GTEST_SKIP() << missing << " not found (scripts/install-deps test installs it)";
  }
  server = std::make_unique<PrivateSoundServer>(kind);
}

void EngineOnSoundServer::StartEngine() {
  engine = std::make_unique<melodrome::FluidSynthEngine>();
  ASSERT_EQ(engine->Start(), 0);
  // Its own output, not ALSA's plug-in for the server, which the engine falls back on.
  ASSERT_TRUE(server->HasClient("Melodrome")) << "the engine did not connect to the server itself";
}

double EngineOnSoundServer::PeakOfNote(double seconds) {
  // The recorder is made before the note-on so the onset is captured; its constructor returns only
  // once parec delivers data.
  MonitorRecorder recorder;
  engine->Send(0x90, 60, 100);
  // Returns early once a sample reaches kHeard, so a heard note does not hold the key for all of
  // `seconds`.
  const double peak = recorder.PeakWithin(seconds, kHeard);
  engine->Send(0x80, 60, 0);
  return peak;
}

bool EngineOnSoundServer::WaitUntil(const std::function<bool()>& condition, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!condition()) {
    // A condition that already holds returns true at once; the deadline is checked only after a
    // failed check, then the loop sleeps 20 ms.
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

void EngineOnSoundServer::TearDown() {
  engine.reset();
  server.reset();
}

}  // namespace testsupport
