/*
 * Runs a program over two pipes and reads its output line by line against deadlines. The
 * constructor spawns it with standard input and output on the pipes and standard error sent to
 * /dev/null. Write feeds its input; Fill, called by ReadLine and WaitForOutput, polls and appends
 * whatever arrived to a buffer from which lines are cut. Wait and Terminate reap the process and
 * set pid_ to -1, so the destructor does not kill it again; otherwise the destructor kills and
 * reaps it.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "bench/clock.h"
#include "bench/process_stats.h"

extern char** environ;

namespace melodrome::bench {

ChildProcess::ChildProcess(const std::vector<std::string>& command) {
  int input[2];
  int output[2];
  // Close-on-exec leaves the child only the copies the file actions place on its standard input
  // and output.
  if (pipe2(input, O_CLOEXEC) != 0 || pipe2(output, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  // Their diagnostics would only clutter the figures.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  // Taken just before the spawn, so start-up figures include the spawn itself.
  started_ = NowNs();
  const int failed = posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child's ends are closed here, so a read sees end of file once the child exits instead of
  // staying open through this process's own write end.
  close(input[0]);
  close(output[1]);
  toChild_ = input[1];
  fromChild_ = output[0];
  if (failed != 0) {
    // A constructor that throws runs no destructor, so the parent's ends are closed here.
    close(toChild_);
    close(fromChild_);
    throw std::runtime_error("cannot start " + command[0] + ": " + std::strerror(failed));
  }
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  close(toChild_);
  close(fromChild_);
}

void ChildProcess::Write(const std::string& text) {
  if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write to the child");
  }
}

bool ChildProcess::Fill(int timeoutMs) {
  pollfd readable{fromChild_, POLLIN, 0};
  // A timeout or a poll error gives false, and so does a read of 0 bytes, which is end of file.
  if (poll(&readable, 1, timeoutMs) <= 0) return false;
  char bytes[4096];
  const ssize_t count = read(fromChild_, bytes, sizeof bytes);
  if (count <= 0) return false;
  buffered_.append(bytes, static_cast<std::size_t>(count));
  return true;
}

bool ChildProcess::WaitForOutput(int timeoutMs) { return !buffered_.empty() || Fill(timeoutMs); }

std::optional<std::string> ChildProcess::ReadLine(int timeoutMs) {
  const std::int64_t deadline = NowNs() + std::int64_t{timeoutMs} * 1'000'000;
  for (;;) {
    const std::size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    // The time left is recomputed on each round so the total wait stays within timeoutMs; under 1
    // ms left counts as none.
    const auto left = static_cast<int>((deadline - NowNs()) / 1'000'000);
    if (left <= 0 || !Fill(left)) return std::nullopt;
  }
}

int ChildProcess::Terminate() {
  kill(pid_, SIGTERM);
  return Wait();
}

int ChildProcess::Wait() {
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  // A signal gives 128 plus its number: SIGTERM, 15, gives 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::int64_t ChildProcess::CpuNs() const { return ProcessCpuNs(pid_); }

long ChildProcess::ResidentKiB() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string key;
  long value = 0;
  // Reads the status file word by word: after "VmRSS:" comes the value in KiB; any other key has
  // the rest of its line skipped.
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  // An even count averages the two middle values: {1, 2, 3, 4} gives 2.5; an empty list gives 0.
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

}  // namespace melodrome::bench
