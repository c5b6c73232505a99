#pragma once
// Plays the desktop's log-out for tests: sends SIGTERM to this process once a local server has
// received its first request, from a thread of its own, while the test's thread is blocked in
// that request. The test must have the signal handled (ui::QuitOnTerminationSignals) until the
// sender is destroyed; destruction waits for the sender's thread and sends nothing more.

#include <atomic>
#include <chrono>
#include <thread>

#include "tests/support/local_http_server.h"

namespace testsupport {

class TerminationSignalAtRequest {
 public:
  explicit TerminationSignalAtRequest(const LocalHTTPServer& server);
  ~TerminationSignalAtRequest();
  TerminationSignalAtRequest(const TerminationSignalAtRequest&) = delete;
  TerminationSignalAtRequest& operator=(const TerminationSignalAtRequest&) = delete;

  // When the signal went out; call it once the request has ended.
  std::chrono::steady_clock::time_point SentAt();

 private:
  void Stop();

  std::atomic<bool> stopping_ = false;
  std::chrono::steady_clock::time_point sentAt_;
  std::thread thread_;
};

}  // namespace testsupport
