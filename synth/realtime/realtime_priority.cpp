#include "synth/realtime/realtime_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace melodrome {
namespace {

bool RunAt(int priority) {
  sched_param param{};
  param.sched_priority = priority;
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

// The highest real-time priority an unprivileged thread may take; 0 when none.
int PriorityLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_RTPRIO, &limit) != 0) return 0;
  if (limit.rlim_cur == RLIM_INFINITY) return sched_get_priority_max(SCHED_FIFO);
  return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, static_cast<rlim_t>(sched_get_priority_max(SCHED_FIFO))));
}

}  // namespace

int RealtimePriorityFor(int wanted) {
  const int limit = PriorityLimit();
  // No limit: only privilege grants a real-time priority, and then any.
  if (limit == 0) return wanted;
  const int allowed = std::min(wanted, limit - (kAudioPriority - wanted));
  return allowed >= sched_get_priority_min(SCHED_FIFO) ? allowed : 0;
}

int RaiseCallingThreadToRealtime(int wanted) {
  const int priority = RealtimePriorityFor(wanted);
  return priority > 0 && RunAt(priority) ? priority : 0;
}

}  // namespace melodrome
