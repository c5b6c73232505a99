#pragma once
// The program's start-up sequence, its run and its end. Main thread, which is the GUI thread.

#include "synth/component_pack.h"

namespace melodrome {

// Runs the program on those components: start-up in its fixed order, the event loop until
// the application quits, then the release of the program's module-level objects.
// Returns the exit status.
int _Main(ComponentPack components);

}  // namespace melodrome
