#include "synth/realtime/realtime_priority.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "synth/fluidsynth/fluidsynth_engine.h"

namespace melodrome {
namespace {

using namespace std::chrono_literals;

// The calling thread's scheduling policy and priority.
std::pair<int, int> Scheduling() {
  int policy = -1;
  sched_param param{};
  pthread_getschedparam(pthread_self(), &policy, &param);
  return {policy, param.sched_priority};
}

TEST(RealtimePriorityTest, TheThreadRunsAtThePriorityReportedOrAsBefore) {
  std::thread([] {
    const auto before = Scheduling();
    const int priority = RaiseCallingThreadToRealtime(kMidiInputPriority);
    if (priority == 0) {
      EXPECT_EQ(Scheduling(), before);
    } else {
      EXPECT_EQ(Scheduling(), std::make_pair(SCHED_FIFO, priority));
      EXPECT_LE(priority, kMidiInputPriority);
    }
  }).join();
}

// The privilege to choose any real-time priority, which root has unless it gave it up.
bool GiveUpThePrivilegeToChoosePriorities() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3]{};
  if (syscall(SYS_capget, &header, caps) != 0) return false;
  caps[CAP_TO_INDEX(CAP_SYS_NICE)].effective &= ~CAP_TO_MASK(CAP_SYS_NICE);
  caps[CAP_TO_INDEX(CAP_SYS_NICE)].permitted &= ~CAP_TO_MASK(CAP_SYS_NICE);
  return syscall(SYS_capset, &header, caps) == 0;
}

constexpr int kCannotSetUp = -1;

// Runs `body` in a child process under RLIMIT_RTPRIO `limit`, without the privilege to
// ignore it: what a user of a desktop gets. Returns the numbers `body` gave, or
// {kCannotSetUp} where this machine cannot set the child up.
std::vector<int> WithoutPrivilegeUnderLimit(rlim_t limit, const std::function<std::vector<int>()>& body) {
  int results[2];
  if (pipe(results) != 0) return {kCannotSetUp};
  const pid_t child = fork();
  if (child == 0) {
    close(results[0]);
    const rlimit rtprio{limit, limit};
    std::vector<int> numbers{kCannotSetUp};
    if (setrlimit(RLIMIT_RTPRIO, &rtprio) == 0 && GiveUpThePrivilegeToChoosePriorities()) numbers = body();
    const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(int));
    _exit(write(results[1], numbers.data(), static_cast<std::size_t>(bytes)) == bytes ? 0 : 1);
  }
  close(results[1]);
  std::vector<int> numbers(8);
  const ssize_t got = child > 0 ? read(results[0], numbers.data(), numbers.size() * sizeof(int)) : -1;
  close(results[0]);
  int status = 0;
  if (child > 0) waitpid(child, &status, 0);
  if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {kCannotSetUp};
  numbers.resize(static_cast<std::size_t>(got) / sizeof(int));
  return numbers;
}

// The priority a new thread that asks for `wanted` runs at; -2 where what it reports is not
// how it runs.
int PriorityOfAThreadWanting(int wanted) {
  int priority = 0;
  std::thread([&] {
    priority = RaiseCallingThreadToRealtime(wanted);
    const auto now = Scheduling();
    const bool consistent = priority == 0 ? now.first == SCHED_OTHER : now == std::make_pair(SCHED_FIFO, priority);
    if (!consistent) priority = -2;
  }).join();
  return priority;
}

// What the README promises: the sound takes what the limit allows, up to its own priority,
// and comes 10 above the input; where that leaves nothing for the input, it reads at normal
// priority.
std::vector<int> Promised(int limit) {
  const int audio = std::min(limit, kAudioPriority);
  const int input = audio - (kAudioPriority - kMidiInputPriority);
  return {audio, input > 0 ? input : 0};
}

TEST(RealtimePriorityTest, ForEveryLimitTheSoundComesTenAboveTheInputOrTheInputRunsAtNormalPriority) {
  for (int limit = 0; limit <= 99; ++limit) {
    const std::vector<int> granted = WithoutPrivilegeUnderLimit(static_cast<rlim_t>(limit), [] {
      return std::vector<int>{PriorityOfAThreadWanting(kAudioPriority), PriorityOfAThreadWanting(kMidiInputPriority)};
    });
    if (granted == std::vector<int>{kCannotSetUp}) GTEST_SKIP() << "no root here that may set any limit";
    EXPECT_EQ(granted, Promised(limit)) << "limit " << limit << ": {audio, input}";
  }
}

// Every thread of this process that runs under SCHED_FIFO, by its priority.
std::vector<int> RealtimeThreadPriorities() {
  std::vector<int> priorities;
  DIR* tasks = opendir("/proc/self/task");
  if (tasks == nullptr) return priorities;
  while (const dirent* task = readdir(tasks)) {
    const pid_t tid = static_cast<pid_t>(std::atoi(task->d_name));
    sched_param param{};
    if (tid > 0 && sched_getscheduler(tid) == SCHED_FIFO && sched_getparam(tid, &param) == 0) {
      priorities.push_back(param.sched_priority);
    }
  }
  closedir(tasks);
  return priorities;
}

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* task = readdir(tasks)) count += task->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

// Without a sound server the sound plays through FluidSynth's own ALSA driver and its audio
// thread: it must take what the limit allows too, or the input would come first.
TEST(RealtimePriorityTest, TheAlsaOutputsAudioThreadTakesWhatTheLimitAllowsAboveTheInput) {
  if (access("/dev/snd", F_OK) != 0) GTEST_SKIP() << "no sound device on this machine";
  for (const int limit : {0, 5, 15, 40, 55, 60, 99}) {
    const std::vector<int> granted = WithoutPrivilegeUnderLimit(static_cast<rlim_t>(limit), [] {
      // No sound server answers there: the engine falls back to ALSA.
      setenv("PULSE_SERVER", "unix:/nonexistent/melodrome-test", 1);
      FluidSynthEngine engine;
      if (engine.Start() != 0) return std::vector<int>{kCannotSetUp};
      const auto deadline = std::chrono::steady_clock::now() + 10s;
      // The audio thread sets its own priority once it runs.
      while (ThreadCount() < 2 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
      std::this_thread::sleep_for(200ms);
      std::vector<int> realtime = RealtimeThreadPriorities();
      const int audio = realtime.empty() ? 0 : *std::max_element(realtime.begin(), realtime.end());
      return std::vector<int>{audio, PriorityOfAThreadWanting(kMidiInputPriority), static_cast<int>(realtime.size())};
    });
    ASSERT_NE(granted, std::vector<int>{kCannotSetUp}) << "limit " << limit << ": no ALSA output could be set up";
    const std::vector<int> promised = Promised(limit);
    EXPECT_EQ(granted, (std::vector<int>{promised[0], promised[1], promised[0] > 0 ? 1 : 0}))
        << "limit " << limit << ": {audio, input, real-time threads}";
  }
}

}  // namespace
}  // namespace melodrome
