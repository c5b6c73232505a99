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
  // Whether every box showed its text as it is, not as markup.
  bool allPlainText() const { return allPlain_; }

 private:
  QTimer timer_;
  std::vector<std::string> texts_;
  bool allPlain_ = true;
};

}  // namespace melodrome::testing
