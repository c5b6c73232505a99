// The test runner: one GUI run time for the whole process, then every test.

#include <gtest/gtest.h>

#include "ui/framework/application.h"

// The system's font library keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Listing the tests (CTest does it while building) needs no display.
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  ui::Runtime runtime(argc, argv, "Melodrome", MELODROME_VERSION);
  return RUN_ALL_TESTS();
}
