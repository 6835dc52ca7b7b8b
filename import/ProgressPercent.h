// The share of the block's cells stored so far, as the progress window shows
// it.
#ifndef VX_IMPORT_PROGRESSPERCENT_H
#define VX_IMPORT_PROGRESSPERCENT_H

#include <cstdint>

// storedCount x 100 / totalCells, rounded down. The product is taken in 64
// bits: in 32 it wraps past 42,949,672 stored cells, which a file of some 21
// million lines of two values reaches. totalCells is never 0, since a block
// that passes its checks holds a cell.
int ProgressPercent(std::uint32_t storedCount, std::uint32_t totalCells);

#endif  // VX_IMPORT_PROGRESSPERCENT_H
