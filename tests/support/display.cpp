#include "display.h"

#include <cstdio>
#include <cstdlib>

// Wine takes its display from the environment, as X programs do.
void NeedsDisplay::SetUp() {
  if (std::getenv("DISPLAY") != nullptr)
    return;
  std::printf("%s\n", VX_NO_DISPLAY_LINE);
  std::fflush(stdout);
  GTEST_SKIP() << "no display";
}
