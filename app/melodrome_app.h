#pragma once
// The application object: exists once, from start-up to the end of the run. GUI thread only.

#include "ui/framework/application.h"

namespace melodrome {

class Melodrome : public ui::Application {
 public:
  void Event_Open() override;
  void Event_Activate() override;
};

// The registered application object.
Melodrome& App();

}  // namespace melodrome
