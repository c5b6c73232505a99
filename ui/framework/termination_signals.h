#pragma once
// SIGTERM, SIGINT and SIGHUP run Quit on the GUI thread, so that a log-out or a kill runs
// the same quit sequence as the Quit command. Main thread only.

#include <memory>

namespace ui {

class TerminationSignals {
 public:
  virtual ~TerminationSignals() = default;
};

// While the result lives, the three signals quit the application.
std::unique_ptr<TerminationSignals> QuitOnTerminationSignals();

// While that watch lives, a descriptor that becomes readable when one of the signals arrives; -1
// otherwise. A wait that keeps the GUI thread from its event loop watches it too and gives way,
// leaving it unread, so that the quit is not held up.
int TerminationSignalDescriptor();

}  // namespace ui
