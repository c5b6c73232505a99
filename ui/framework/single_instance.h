#pragma once
// One running program per user: a second start hands an activation to the first and ends.
// GUI thread only, after the Runtime exists.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/framework/peer_user.h"

namespace ui {

class InstanceListener {
 public:
  virtual ~InstanceListener() = default;
};

// Whether the program at the other end of a connected local socket runs as this program's user.
// An activation goes only to that user's own program and comes only from it: on a shared
// machine, another user's program could listen first, or knock. Tests play another user here.
using SameUserCheck = std::function<bool(std::intptr_t socketDescriptor)>;

// True when a program of this user listening under that key took the activation: this process
// should end. False also when the user has no private runtime folder to meet in.
bool ActivateRunningInstance(const std::string& key, const SameUserCheck& sameUser = PeerIsThisUser);

// While the result lives, a later ActivateRunningInstance with the key brings this program's
// windows to the front and raises the application's Activate here. None when the key cannot
// be listened on: another program of this user started at the same moment took it (then
// ActivateRunningInstance tells which), another user's program holds it, or the user has no
// private runtime folder.
std::unique_ptr<InstanceListener> ListenForActivations(const std::string& key,
                                                       SameUserCheck sameUser = PeerIsThisUser);

}  // namespace ui
