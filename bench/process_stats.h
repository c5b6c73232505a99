#pragma once
// What the kernel counts for a process of the machine (any, not only a child): CPU time and
// context switches. Any thread.

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace melodrome::bench {

// CPU time so far, user and system, of every thread; 0 when there is no such process.
std::int64_t ProcessCpuNs(pid_t pid);
// Context switches so far, voluntary and not, summed over the process's threads that live.
long long ProcessContextSwitches(pid_t pid);
// The same, summed over several processes (a sound server made of more than one).
std::int64_t ProcessesCpuNs(const std::vector<pid_t>& pids);

}  // namespace melodrome::bench
