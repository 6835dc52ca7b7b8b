/*
 * Multiplies before dividing to keep whole percents: 150 of 400 gives 37.
 */
#include "ProgressPercent.h"

int ProgressPercent(std::uint32_t storedCount, std::uint32_t totalCells) {
  return static_cast<int>(std::uint64_t{storedCount} * 100 / totalCells);
}
