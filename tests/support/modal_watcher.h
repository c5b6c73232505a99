#pragma once
// Dismisses every modal message box that opens while the watcher lives, and keeps its text.

#include <QTimer>
#include <string>
#include <vector>

namespace melodrome::testing {

class ModalWatcher {
 public:
  ModalWatcher();
  const std::vector<std::string>& texts() const { return texts_; }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
};

}  // namespace melodrome::testing
