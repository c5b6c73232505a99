#pragma once
// One running program per user: a second start hands an activation to the first and ends.
// GUI thread only, after the Runtime exists.

#include <memory>
#include <string>

namespace ui {

class InstanceListener {
 public:
  virtual ~InstanceListener() = default;
};

// True when a program listening under that key took the activation: this process should end.
bool ActivateRunningInstance(const std::string& key);

// While the result lives, a later ActivateRunningInstance with the key brings this program's
// windows to the front and raises the application's Activate here. None when the key cannot
// be listened on, or when another program started at the same moment took it: then
// ActivateRunningInstance tells which.
std::unique_ptr<InstanceListener> ListenForActivations(const std::string& key);

}  // namespace ui
