/*
 * Reads what the kernel counts in /proc afresh on each call, keeping nothing between calls. CPU
 * time comes from the process's stat line and context switches from each thread's status file, so
 * the difference of two calls is what happened in between.
 */
#include "bench/process_stats.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace melodrome::bench {

std::int64_t ProcessCpuNs(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return 0;
  // Fields after the command's name, which ends with the last ')': state is field 3.
  std::istringstream fields(line.substr(line.rfind(')') + 2));
  std::string field;
  long long user = 0;
  long long system = 0;
  for (int number = 3; fields >> field; ++number) {
    if (number == 14) user = std::stoll(field);
    if (number == 15) {
      system = std::stoll(field);
      break;
    }
  }
  // Clock ticks to nanoseconds, multiplying first to keep precision: at 100 ticks a second, 250
  // ticks give 250 * 1e9 / 100 = 2.5e9 ns.
  return (user + system) * 1'000'000'000 / sysconf(_SC_CLK_TCK);
}

long long ProcessContextSwitches(pid_t pid) {
  long long switches = 0;
  std::error_code error;
  // Given an error code, a process that is gone yields no threads and a sum of 0 instead of an
  // exception.
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream status(task.path() / "status");
    std::string key;
    while (status >> key) {
      long long value = 0;
      if (key == "voluntary_ctxt_switches:" || key == "nonvoluntary_ctxt_switches:") {
        status >> value;
        switches += value;
      }
      // Skips the rest of each line, so only a line's first word is taken as a key.
      status.ignore(1 << 16, '\n');
    }
  }
  return switches;
}

std::int64_t ProcessesCpuNs(const std::vector<pid_t>& pids) {
  std::int64_t sum = 0;
  for (pid_t pid : pids) sum += ProcessCpuNs(pid);
  return sum;
}

}  // namespace melodrome::bench
