#pragma once
// The application object: exists once, from start-up to the end of the run. GUI thread only.

#include <string>

#include "ui/framework/application.h"

namespace melodrome {

class Melodrome : public ui::Application {
 public:
  void Event_Open() override;
  void Event_Activate() override;

  // Asks the maker's server for the latest version of the product and tells the user, in a
  // modal message box, whether it is newer than this one. Returns when the box is dismissed;
  // blocks the event loop for up to 3 seconds without an answer from the server, never longer
  // than half a minute in all; a termination signal ends the wait at once.
  void CheckForUpdates(const std::string& product);
};

// The registered application object.
Melodrome& App();

}  // namespace melodrome
