#include "cell_column.h"

#include <cstdint>
#include <cstring>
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

template <typename Slot>
Slot& BlockStack<Slot>::At(std::size_t position) const {
  const std::size_t block = BlockOf(position);
  return blocks_[block][position + 1 - (std::size_t{1} << block)];
}

// Called when the last block is full, so the next position starts a block.
template <typename Slot>
void BlockStack<Slot>::AddBlock() {
  const std::size_t block = BlockOf(count_);
  const std::size_t size = std::size_t{1} << block;
  if (block == blocks_.size()) {
    // Left uninitialised: a slot is written when its cell is stored.
    std::unique_ptr<Slot[]> slots(new Slot[size]);
    blocks_.push_back(std::move(slots));
  }
  nextSlot_ = blocks_[block].get();
  freeSlots_ = size;
}

template <typename Slot>
void BlockStack<Slot>::Shrink(std::size_t count) {
  count_ = count;
  const std::size_t block = BlockOf(count);
  if (block < blocks_.size()) {
    nextSlot_ = &At(count);
    freeSlots_ = (std::size_t{1} << block) - (count + 1 - (std::size_t{1} << block));
  } else {
    nextSlot_ = nullptr;
    freeSlots_ = 0;
  }
}

// A row belongs to the run of the greatest anchor at or below it, above
// its anchor, or to the run of the least anchor above it, below its anchor.
template <typename Slot>
void RowRuns<Slot>::PutAnywhere(std::int64_t row, const Slot& slot) {
  StopRising();
  const typename Runs::iterator upper = runs_.upper_bound(row);
  const typename Runs::iterator lower = upper == runs_.begin() ? runs_.end() : std::prev(upper);
  if (lower != runs_.end() && row < End(lower)) {
    At(lower, row) = slot;
    return;
  }
  if (upper != runs_.end() && row >= First(upper)) {
    At(upper, row) = slot;
    return;
  }
  if (lower != runs_.end() && row == End(lower)) {
    lower->second.up.Push(slot);
    if (upper != runs_.end() && First(upper) == row + 1) {
      Join(lower, upper);
      return;
    }
    RiseOn(lower, upper != runs_.end() ? First(upper) : INT64_MAX);
    return;
  }
  if (upper != runs_.end() && row == First(upper) - 1) {
    upper->second.down.Push(slot);
    Join(lower, upper);
    return;
  }
  Run run;
  run.up.Push(slot);
  RiseOn(runs_.emplace_hint(upper, row, std::move(run)),
         upper != runs_.end() ? First(upper) : INT64_MAX);
}

template <typename Slot>
const Slot* RowRuns<Slot>::Find(std::int64_t row) const {
  const typename Runs::const_iterator upper = runs_.upper_bound(row);
  if (upper != runs_.end() && row >= First(upper))
    return &At(upper, row);
  if (upper == runs_.begin())
    return nullptr;
  const typename Runs::const_iterator lower = std::prev(upper);
  return row < End(lower) ? &At(lower, row) : nullptr;
}

// When two neighbouring runs touch, the slots of the smaller are stored
// into the larger, one by one. Without the memory for that they stay
// apart, as they were: touching runs read back the same, so the slot just
// stored stays stored.
template <typename Slot>
void RowRuns<Slot>::Join(typename Runs::iterator lower, typename Runs::iterator upper) {
  if (lower == runs_.end() || upper == runs_.end() || End(lower) != First(upper))
    return;
  const bool intoLower = End(lower) - First(lower) >= End(upper) - First(upper);
  BlockStack<Slot>& into = intoLower ? lower->second.up : upper->second.down;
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

template class BlockStack<std::uint64_t>;
template class BlockStack<CellValue>;
template class RowRuns<std::uint64_t>;
template class RowRuns<CellValue>;

// The first record that is no plain number turns the column's numbers into
// records, in order of rows; without the memory for that the column stays
// as it was.
void CellColumn::PutRecord(int row, const CellValue& cell) {
  if (records_ == nullptr) {
    auto records = std::make_unique<RowRuns<CellValue>>();
    numbers_.ForEach([&records](std::int64_t at, std::uint64_t number) {
      records->Put(static_cast<int>(at), NumberCellOf(number));
    });
    records->Put(row, cell);
    records_ = std::move(records);
    numbers_.Clear();
    return;
  }
  records_->Put(row, cell);
}

bool CellColumn::Find(std::int64_t row, CellValue& cell) const {
  if (records_ != nullptr) {
    const CellValue* record = records_->Find(row);
    if (record != nullptr)
      cell = *record;
    return record != nullptr;
  }
  const std::uint64_t* number = numbers_.Find(row);
  if (number != nullptr)
    cell = NumberCellOf(*number);
  return number != nullptr;
}
