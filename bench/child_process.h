#pragma once
// A program the benchmark starts, with its standard input and output on pipes. The one
// thread that made it uses it.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace melodrome::bench {

class ChildProcess {
 public:
  // Starts the program (looked up in PATH when the name has no slash). Throws on failure.
  explicit ChildProcess(const std::vector<std::string>& command);
  // Kills the process if it still runs, and waits for it.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // When the process was started, on the monotonic clock.
  std::int64_t StartedNs() const { return started_; }

  void Write(const std::string& text);
  // The next line of its output; none at its end or when `timeoutMs` passed.
  std::optional<std::string> ReadLine(int timeoutMs);
  // Waits until some output arrives; false at its end or when `timeoutMs` passed.
  bool WaitForOutput(int timeoutMs);

  // SIGTERM, then the exit status (128 + signal when a signal ended it).
  int Terminate();
  // The exit status, once the process ends by itself.
  int Wait();

  // The process's CPU time so far (user and system), and its resident memory.
  std::int64_t CpuNs() const;
  long ResidentKiB() const;

 private:
  bool Fill(int timeoutMs);
  pid_t pid_ = -1;
  int toChild_ = -1;
  int fromChild_ = -1;
  std::int64_t started_ = 0;
  std::string buffered_;
};

double Median(std::vector<double> values);

}  // namespace melodrome::bench
