/*
 * Turns the three termination signals into a Quit on the GUI thread through a self-pipe. The
 * handler only writes one byte into a socket pair, and an event-loop watch on the read end drains
 * it and quits.
 */
#include "ui/framework/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

#include "ui/framework/application.h"
#include "ui/framework/event_loop.h"

namespace ui {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void onTerminationSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here: the GUI thread does the rest.
  [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

class SignalWatch final : public TerminationSignals {
 public:
  SignalWatch() {
    // If the socket pair cannot be made, no watch is set and no handlers are installed.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    ::fcntl(signalPipe[1], F_SETFL, O_NONBLOCK);
    watch_ = WatchReadable(signalPipe[0], [] {
      char drained[16];
      [[maybe_unused]] const auto read = ::read(signalPipe[0], drained, sizeof drained);
      Quit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(signal, &action, nullptr);
  }

  ~SignalWatch() override {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) ::signal(signal, SIG_DFL);
    watch_.reset();
    for (int& fd : signalPipe) {
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }

 private:
  std::unique_ptr<FileWatch> watch_;
};

}  // namespace

std::unique_ptr<TerminationSignals> QuitOnTerminationSignals() {
  return std::make_unique<SignalWatch>();
}

int TerminationSignalDescriptor() { return signalPipe[0]; }

}  // namespace ui
