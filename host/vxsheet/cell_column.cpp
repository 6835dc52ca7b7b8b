#include "cell_column.h"

#include <cstdint>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

namespace {

// The block that holds a position: the index of the highest set bit of
// position + 1.
std::size_t BlockOf(std::size_t position) {
  const unsigned long long bits = position + 1;
  return static_cast<std::size_t>(std::numeric_limits<unsigned long long>::digits - 1 -
                                  __builtin_clzll(bits));
}

}  // namespace

CellValue& CellStack::Slot(std::size_t position) const {
  const std::size_t block = BlockOf(position);
  return blocks_[block][position + 1 - (std::size_t{1} << block)];
}

// Called when the last block is full, so the next position starts a block.
void CellStack::AddBlock() {
  const std::size_t block = BlockOf(count_);
  const std::size_t size = std::size_t{1} << block;
  if (block == blocks_.size()) {
    // Left uninitialised: a slot is written when its cell is stored.
    std::unique_ptr<CellValue[]> cells(new CellValue[size]);
    blocks_.push_back(std::move(cells));
  }
  nextSlot_ = blocks_[block].get();
  freeSlots_ = size;
}

void CellStack::Shrink(std::size_t count) {
  count_ = count;
  const std::size_t block = BlockOf(count);
  if (block < blocks_.size()) {
    nextSlot_ = &Slot(count);
    freeSlots_ = (std::size_t{1} << block) - (count + 1 - (std::size_t{1} << block));
  } else {
    nextSlot_ = nullptr;
    freeSlots_ = 0;
  }
}

// A row belongs to the run of the greatest anchor at or below it, above
// its anchor, or to the run of the least anchor above it, below its anchor.
void CellColumn::PutAnywhere(std::int64_t row, const CellValue& cell) {
  rising_ = runs_.end();
  const Runs::iterator upper = runs_.upper_bound(row);
  const Runs::iterator lower = upper == runs_.begin() ? runs_.end() : std::prev(upper);
  if (lower != runs_.end() && row < End(lower)) {
    At(lower, row) = cell;
    return;
  }
  if (upper != runs_.end() && row >= First(upper)) {
    At(upper, row) = cell;
    return;
  }
  if (lower != runs_.end() && row == End(lower)) {
    lower->second.up.Push(cell);
    if (upper != runs_.end() && First(upper) == row + 1) {
      Join(lower, upper);
      return;
    }
    rising_ = lower;
    risingLimit_ = upper != runs_.end() ? First(upper) : INT64_MAX;
    return;
  }
  if (upper != runs_.end() && row == First(upper) - 1) {
    upper->second.down.Push(cell);
    Join(lower, upper);
    return;
  }
  Run run;
  run.up.Push(cell);
  rising_ = runs_.emplace_hint(upper, row, std::move(run));
  risingLimit_ = upper != runs_.end() ? First(upper) : INT64_MAX;
}

const CellValue* CellColumn::Find(std::int64_t row) const {
  const Runs::const_iterator upper = runs_.upper_bound(row);
  if (upper != runs_.end() && row >= First(upper))
    return &At(upper, row);
  if (upper == runs_.begin())
    return nullptr;
  const Runs::const_iterator lower = std::prev(upper);
  return row < End(lower) ? &At(lower, row) : nullptr;
}

// When two neighbouring runs touch, the cells of the smaller are stored
// into the larger, one by one. Without the memory for that they stay
// apart, as they were: touching runs read back the same, so the cell just
// stored stays stored.
void CellColumn::Join(Runs::iterator lower, Runs::iterator upper) {
  if (lower == runs_.end() || upper == runs_.end() || End(lower) != First(upper))
    return;
  const bool intoLower = End(lower) - First(lower) >= End(upper) - First(upper);
  CellStack& into = intoLower ? lower->second.up : upper->second.down;
  const std::size_t kept = into.size();
  try {
    if (intoLower) {
      for (std::int64_t row = First(upper); row < End(upper); ++row)
        into.Push(At(upper, row));
    } else {
      for (std::int64_t row = End(lower) - 1; row >= First(lower); --row)
        into.Push(At(lower, row));
    }
  } catch (const std::bad_alloc&) {
    into.Shrink(kept);
    return;
  }
  runs_.erase(intoLower ? upper : lower);
}
