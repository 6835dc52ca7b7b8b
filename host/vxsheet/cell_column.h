// The cells of one worksheet column. Consecutive rows lie together in a
// run, whose cells are kept in flat blocks that double in size as the run
// grows, at whichever end the stores go: each cell's memory is written
// once (a full block is never moved), and cells far apart cost no memory
// for the rows between them, since a run holds stored cells only. A column
// of numbers alone, as an import makes, keeps 8 bytes a cell, the number;
// the first cell of another kind turns it into whole 16-byte records.
#ifndef VX_HOST_VXSHEET_CELL_COLUMN_H
#define VX_HOST_VXSHEET_CELL_COLUMN_H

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
    if (freeSlots_ == 0)
      AddBlock();
    *nextSlot_++ = slot;
    --freeSlots_;
    ++count_;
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
  void Put(std::int64_t row, const Slot& slot) {
    if (row != risingRow_) {
      PutAnywhere(row, slot);
      return;
    }
    rising_->second.up.Push(slot);
    risingRow_ = row + 2 < risingLimit_ ? row + 1 : kNoRow;
  }
  // Null when no slot is stored there.
  const Slot* Find(std::int64_t row) const;
  void Clear() {
    runs_.clear();
    rising_ = runs_.end();
    risingRow_ = kNoRow;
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
  // The run that stores at its top, below `limit`, go to from now on.
  void RiseOn(typename Runs::iterator run, std::int64_t limit) {
    rising_ = run;
    risingLimit_ = limit;
    risingRow_ = End(run) + 1 < limit ? End(run) : kNoRow;
  }
  void Join(typename Runs::iterator lower, typename Runs::iterator upper);

  Runs runs_;
  // The run that the last store made one row longer at its top, and the
  // first row of the next run above it: an import stores each column's
  // rows one after the other, and while they stay below that row, each is
  // one push onto the same run.
  typename Runs::iterator rising_ = runs_.end();
  std::int64_t risingLimit_ = 0;
  // The row that is one push onto the rising run: its top, unless that
  // would reach the next run, whose joining PutAnywhere handles. A row
  // number of the worksheet is an int, so kNoRow matches none.
  static constexpr std::int64_t kNoRow = INT64_MIN;
  std::int64_t risingRow_ = kNoRow;
};

class CellColumn {
 public:
  // Throws std::bad_alloc when there is no memory for the cell; the column
  // is then as it was.
  void Put(std::int64_t row, const CellValue& cell) {
    std::uint64_t number;
    if (records_ == nullptr && IsMadeNumberCell(cell, number))
      numbers_.Put(row, number);
    else
      PutRecord(row, cell);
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
  void PutRecord(std::int64_t row, const CellValue& cell);

  RowRuns<std::uint64_t> numbers_;
  // Once the column holds a cell that is no plain number, every cell.
  std::unique_ptr<RowRuns<CellValue>> records_;
};

#endif  // VX_HOST_VXSHEET_CELL_COLUMN_H
