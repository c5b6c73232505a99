// A message or a quit that reaches the audio thread just after it looked at its flags and just
// before it waits: where a thread preempted there would be, the test holds it (a hook of the
// test build) and sends the message, or starts the quit, meanwhile. Neither may be lost.
//
// The hold comes once the engine rests and has nothing left to hear from the server, so that
// only a wake-up can end the wait that follows; a signal to the audio thread, which ends its
// wait without any other effect, brings it round to the hook then.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "synth/fluidsynth/pulse_output_test_hooks.h"
#include "tests/support/engine_on_sound_server.h"

namespace testsupport {
namespace {

using melodrome::pulseOutputTestHooks;
using std::chrono::seconds;

class AudioThreadPreempted : public EngineOnSoundServer {
 protected:
  // The hooks are in place before the audio thread starts, and stay until it has ended.
  void SetUp() override {
    StartServer(Kind::kPulseAudio);
    if (IsSkipped() || HasFatalFailure()) return;
    struct sigaction interrupt {};
    interrupt.sa_handler = [](int) {};
    sigaction(kInterrupt, &interrupt, &saved_);
    pulseOutputTestHooks.beforeWait = [this] { HoldIfAsked(); };
    pulseOutputTestHooks.stopRequested = [this] { Release(); };
    StartEngine();
  }

  void TearDown() override {
    Release();
    EngineOnSoundServer::TearDown();
    pulseOutputTestHooks = {};
    sigaction(kInterrupt, &saved_, nullptr);
  }

  // Once the engine rests and its server has answered all, holds the audio thread at its next
  // wait until released (or until a quit has been asked for).
  bool HoldTheAudioThreadWhileResting() {
    if (!WaitUntil([this] { return engine->Resting(); }, 10.0)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    holdNext_.store(true);
    syscall(SYS_tgkill, getpid(), audioThread_.load(), kInterrupt);
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, seconds(10), [this] { return held_; });
  }

  void HoldIfAsked() {
    audioThread_.store(static_cast<pid_t>(syscall(SYS_gettid)));
    if (!holdNext_.exchange(false)) return;
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.notify_all();
    // Bounded, so that a test that fails leaves no thread behind.
    changed_.wait_for(lock, seconds(30), [this] { return released_; });
  }

  void Release() {
    std::lock_guard<std::mutex> lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  static constexpr int kInterrupt = SIGUSR2;
  struct sigaction saved_ {};
  std::atomic<pid_t> audioThread_{0};
  std::atomic<bool> holdNext_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool released_ = false;
};

TEST_F(AudioThreadPreempted, AMessageSentMeanwhileIsPlayedAtOnce) {
  ASSERT_TRUE(HoldTheAudioThreadWhileResting()) << "the engine never rested";
  MonitorRecorder recorder;

  engine->Send(0x90, 60, 100);
  Release();
  EXPECT_TRUE(WaitUntil([this] { return !engine->Resting(); }, 5.0)) << "the audio thread slept on";
  EXPECT_GT(recorder.PeakWithin(5.0, kHeard), kHeard) << "the note was not played";
  engine->Send(0x80, 60, 0);
}

TEST_F(AudioThreadPreempted, AQuitStartedMeanwhileEnds) {
  ASSERT_TRUE(HoldTheAudioThreadWhileResting()) << "the engine never rested";

  std::atomic<bool> ended{false};
  std::thread quitting([this, &ended] {
    engine.reset();
    ended.store(true);
  });
  if (!WaitUntil([&ended] { return ended.load(); }, 10.0)) {
    // The destructor waits for the audio thread for good; nothing can end this process otherwise.
    // The server goes first, so that it does not outlive the test.
    std::fprintf(stderr, "FAILED: the engine's destructor has not returned 10 s after the quit\n");
    std::fflush(stderr);
    server.reset();
    std::_Exit(1);
  }
  quitting.join();
}

}  // namespace
}  // namespace testsupport
