// For a test program whose every case needs a display: without one, it
// prints the line that vx_needs_display (cmake/project.cmake) gives ctest
// and skips every case, so that ctest reports the program as not run rather
// than as passed.
#ifndef VX_TESTS_SUPPORT_DISPLAY_H
#define VX_TESTS_SUPPORT_DISPLAY_H

#include <gtest/gtest.h>

class NeedsDisplay : public testing::Environment {
 public:
  void SetUp() override;
};

#endif  // VX_TESTS_SUPPORT_DISPLAY_H
