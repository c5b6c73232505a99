#pragma once
// A fixture for the synthesizer engine playing to a sound server of the test's own
// (PrivateSoundServer), whose null sink the test records to hear what the engine plays.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "synth/fluidsynth/fluidsynth_engine.h"
#include "tests/support/private_sound_server.h"

namespace testsupport {

class EngineOnSoundServer : public ::testing::Test {
 protected:
  using Kind = PrivateSoundServer::Kind;

  // A sample this loud on the monitor is a note of ours: one peaks far above it, and the null
  // sink's silence is exactly zero.
  static constexpr double kHeard = 0.01;

  // Starts a server of this kind. Where a program it needs is missing the test fails on CI
  // (CI=true), where these tests must run, and is skipped elsewhere.
  void StartServer(Kind kind);
  // Starts the engine with its own output to the server; the server must be there.
  void StartEngine();
  // Holds middle C until the monitor hears it or `seconds` pass, then releases it: the
  // loudest sample heard.
  double PeakOfNote(double seconds);
  // Polls `condition` until it holds (true) or `seconds` pass (false).
  static bool WaitUntil(const std::function<bool()>& condition, double seconds);

  void TearDown() override;

  std::unique_ptr<PrivateSoundServer> server;
  std::unique_ptr<melodrome::FluidSynthEngine> engine;
};

}  // namespace testsupport
