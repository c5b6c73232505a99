#pragma once
// Whether the other end of a local socket, or an item in the file system, belongs to the user
// this process runs as. Any thread.

#include <cstdint>
#include <string>

namespace ui {

// Whether the process at the other end of a connected local socket runs as this process's
// user, as the kernel recorded it when that end connected or listened. False when it cannot tell.
bool PeerIsThisUser(std::intptr_t socketDescriptor);

// Whether the item at `path` itself, not where a link leads, exists and belongs to a user other
// than this process's.
bool OwnedByAnotherUser(const std::string& path);

}  // namespace ui
