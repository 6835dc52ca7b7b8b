// The cells of one worksheet column. Consecutive rows lie together in a
// run, whose cells are kept in flat blocks that double in size as the run
// grows, at whichever end the stores go: each cell's memory is written
// once (a full block is never moved), and cells far apart cost no memory
// for the rows between them, since a run holds stored cells only. A column
// of numbers alone, as an import makes, keeps 8 bytes a cell, the number;
// the first cell of another kind turns it into whole 16-byte records.
#ifndef VX_HOST_VXSHEET_CELL_COLUMN_H
#define VX_HOST_VXSHEET_CELL_COLUMN_H

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "cell_record.h"
#include "vxsheet.h"

// Slots at the positions 0, 1, 2, ... in blocks of 1, 2, 4, 8, ... slots:
// block k holds the positions 2^k - 1 to 2^(k+1) - 2.
template <typename Slot>
class BlockStack {
 public:
  std::size_t size() const { return count_; }
  Slot& operator[](std::size_t position) { return At(position); }
  const Slot& operator[](std::size_t position) const { return At(position); }

  // Throws std::bad_alloc, leaving the stack as it was, when there is no
  // memory for a new block.
  void Push(const Slot& slot) {
    if (!TryPushInBlock(slot)) {
      AddBlock();
      TryPushInBlock(slot);
    }
  }
  // False, leaving the stack as it was, when the last block is full.
  bool TryPushInBlock(const Slot& slot) {
    if (freeSlots_ == 0)
      return false;
    *nextSlot_++ = slot;
    --freeSlots_;
    ++count_;
    return true;
  }
  // Forgets the slots from `count` on; their blocks stay for later pushes.
  void Shrink(std::size_t count);

 private:
  Slot& At(std::size_t position) const;
  void AddBlock();

  std::vector<std::unique_ptr<Slot[]>> blocks_;
  std::size_t count_ = 0;
  // Where the next push goes, and how many slots its block has left.
  Slot* nextSlot_ = nullptr;
  std::size_t freeSlots_ = 0;
};

// The runs of one column, each slot one stored cell.
template <typename Slot>
class RowRuns {
 public:
  RowRuns() = default;
  RowRuns(const RowRuns&) = delete;
  RowRuns& operator=(const RowRuns&) = delete;

  // Throws std::bad_alloc when there is no memory for the slot; the runs
  // are then as they were.
  void Put(int row, const Slot& slot) {
    if (!TryRise(row, slot))
      PutAnywhere(row, slot);
  }
  // The usual store of an import: the row on top of the rising run, where
  // its block has room. False, with the runs as they were, for any other;
  // never throws. True means the row below was stored already. A row of
  // the worksheet is an int, so this stays in 32-bit words.
  bool TryRise(int row, const Slot& slot) {
    if (static_cast<std::uint32_t>(row) != risingRow_ || risingRoom_ == 0 ||
        !risingTop_->TryPushInBlock(slot))
      return false;
    ++risingRow_;
    --risingRoom_;
    return true;
  }
  // Null when no slot is stored there.
  const Slot* Find(std::int64_t row) const;
  void Clear() {
    runs_.clear();
    StopRising();
  }

  // Calls visit(row, slot) for every stored slot, by increasing row.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (auto run = runs_.begin(); run != runs_.end(); ++run) {
      for (std::int64_t row = First(run); row < End(run); ++row)
        visit(row, At(run, row));
    }
  }

 private:
  // The rows from the run's anchor upwards and those below it downwards.
  struct Run {
    BlockStack<Slot> up;
    BlockStack<Slot> down;
  };
  // By anchor, the row of a run's first store. Runs never overlap, and a
  // store that joins two runs merges them (when there is the memory to).
  using Runs = std::map<std::int64_t, Run>;

  static std::int64_t First(typename Runs::const_iterator run) {
    return run->first - static_cast<std::int64_t>(run->second.down.size());
  }
  static std::int64_t End(typename Runs::const_iterator run) {
    return run->first + static_cast<std::int64_t>(run->second.up.size());
  }
  // The slot of a row within the run.
  template <typename Iterator>
  static auto& At(Iterator run, std::int64_t row) {
    if (row >= run->first)
      return run->second.up[static_cast<std::size_t>(row - run->first)];
    return run->second.down[static_cast<std::size_t>(run->first - 1 - row)];
  }
  void PutAnywhere(std::int64_t row, const Slot& slot);
  // The run that stores at its top, below `limit`, go to from now on: the
  // rows from its top up to two below the limit (the row below the limit
  // joins the runs, which PutAnywhere does), and none past INT_MAX.
  void RiseOn(typename Runs::iterator run, std::int64_t limit) {
    const std::int64_t top = End(run);
    const std::int64_t last = std::min<std::int64_t>(limit - 2, INT_MAX);
    risingTop_ = &run->second.up;
    risingRow_ = static_cast<std::uint32_t>(top);
    risingRoom_ =
        top <= last ? static_cast<std::uint32_t>(std::min<std::int64_t>(last - top + 1, UINT32_MAX))
                    : 0;
  }
  void StopRising() {
    risingTop_ = nullptr;
    risingRoom_ = 0;
  }
  void Join(typename Runs::iterator lower, typename Runs::iterator upper);

  Runs runs_;
  // The top of the run that the last store made one row longer, the row
  // that is one push onto it, and how many such pushes there are before it
  // would reach the next run: an import stores each column's rows one
  // after the other, and each is then one push onto the same run.
  BlockStack<Slot>* risingTop_ = nullptr;
  std::uint32_t risingRow_ = 0;
  std::uint32_t risingRoom_ = 0;
};

class CellColumn {
 public:
  // Throws std::bad_alloc when there is no memory for the cell; the column
  // is then as it was.
  void Put(int row, const CellValue& cell) {
    std::uint64_t number;
    if (records_ == nullptr && IsMadeNumberCell(cell, number))
      numbers_.Put(row, number);
    else
      PutRecord(row, cell);
  }
  // A number on top of the column's rising run (RowRuns::TryRise).
  bool TryRise(int row, const CellValue& cell) {
    std::uint64_t number;
    return records_ == nullptr && IsMadeNumberCell(cell, number) && numbers_.TryRise(row, number);
  }
  // False, leaving `cell` as it was, when no cell is stored there.
  bool Find(std::int64_t row, CellValue& cell) const;

  // Calls visit(row, cell) for every stored cell, by increasing row.
  template <typename Visit>
  void ForEach(Visit visit) const {
    if (records_ != nullptr)
      records_->ForEach(visit);
    else
      numbers_.ForEach(
          [&visit](std::int64_t row, std::uint64_t number) { visit(row, NumberCellOf(number)); });
  }

 private:
  // A record that is not just a number needs all 16 bytes kept.
  void PutRecord(int row, const CellValue& cell);

  RowRuns<std::uint64_t> numbers_;
  // Once the column holds a cell that is no plain number, every cell.
  std::unique_ptr<RowRuns<CellValue>> records_;
};

#endif  // VX_HOST_VXSHEET_CELL_COLUMN_H
