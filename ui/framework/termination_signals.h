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

}  // namespace ui
