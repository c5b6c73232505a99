/*
 * Compares a socket peer's credentials and a file's owner with this process's effective user id,
 * using Linux SO_PEERCRED and lstat.
 */
#include "ui/framework/peer_user.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

bool PeerIsThisUser(std::intptr_t socketDescriptor) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // A reply of an unexpected size counts as unknown, giving false.
  return ::getsockopt(static_cast<int>(socketDescriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) ==
             0 &&
         size == sizeof peer && peer.uid == ::geteuid();
}

bool OwnedByAnotherUser(const std::string& path) {
  struct stat item {};
  return ::lstat(path.c_str(), &item) == 0 && item.st_uid != ::geteuid();
}

}  // namespace ui
