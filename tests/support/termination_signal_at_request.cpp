/*
 * The sender thread polls the server's requests every 10 ms and raises SIGTERM once one appears,
 * unless Stop came first.
 */
#include "tests/support/termination_signal_at_request.h"

#include <signal.h>
#include <unistd.h>

namespace testsupport {

TerminationSignalAtRequest::TerminationSignalAtRequest(const LocalHTTPServer& server)
    : thread_([this, &server] {
        while (server.Requests().empty() && !stopping_)
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        sentAt_ = std::chrono::steady_clock::now();
        if (!stopping_) ::kill(::getpid(), SIGTERM);
      }) {}

TerminationSignalAtRequest::~TerminationSignalAtRequest() { Stop(); }

std::chrono::steady_clock::time_point TerminationSignalAtRequest::SentAt() {
  // Joining first means sentAt_ is final and visible to this thread before it is read.
  Stop();
  return sentAt_;
}

void TerminationSignalAtRequest::Stop() {
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
