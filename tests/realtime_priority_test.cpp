#include "synth/realtime/realtime_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace melodrome {
namespace {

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

// What a user without the privilege to choose gets, by RLIMIT_RTPRIO: in a child process
// that sets the limit and then gives up root. The input thread stays below the audio thread.
TEST(RealtimePriorityTest, AnUnprivilegedThreadTakesWhatTheLimitAllowsBelowTheThreadsAboveIt) {
  constexpr int kCannotSetUp = 77;
  constexpr int kInconsistent = 78;
  struct Case {
    rlim_t limit;
    int wanted;
    int expected;
  };
  const Case cases[] = {
      {0, kAudioPriority, 0},
      {20, kAudioPriority, 20},
      {99, kAudioPriority, kAudioPriority},
      {0, kMidiInputPriority, 0},
      {20, kMidiInputPriority, 20 - (kAudioPriority - kMidiInputPriority)},
      {kAudioPriority - kMidiInputPriority, kMidiInputPriority, 0},
      {99, kMidiInputPriority, kMidiInputPriority},
  };
  for (const Case& c : cases) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit limit{c.limit, c.limit};
      if (setrlimit(RLIMIT_RTPRIO, &limit) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(kCannotSetUp);
      const int priority = RaiseCallingThreadToRealtime(c.wanted);
      const auto now = Scheduling();
      const bool consistent = priority == 0 ? now.first == SCHED_OTHER : now == std::make_pair(SCHED_FIFO, priority);
      _exit(consistent ? priority : kInconsistent);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotSetUp) GTEST_SKIP() << "no root here that may set any limit and change user";
    EXPECT_EQ(WEXITSTATUS(status), c.expected) << "limit " << c.limit << ", wanted " << c.wanted;
  }
}

}  // namespace
}  // namespace melodrome
