// The cells of one worksheet column. Consecutive rows lie together in a
// run, whose cells are kept in flat blocks that double in size as the run
// grows, at whichever end the stores go: an import of a million rows costs
// 16 bytes a cell in some twenty blocks, each cell's memory is written
// once (a full block is never moved), and cells far apart cost no memory
// for the rows between them, since a run holds stored cells only.
#ifndef VX_HOST_VXSHEET_CELL_COLUMN_H
#define VX_HOST_VXSHEET_CELL_COLUMN_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "vxsheet.h"

// Cells at the positions 0, 1, 2, ... in blocks of 1, 2, 4, 8, ... cells:
// block k holds the positions 2^k - 1 to 2^(k+1) - 2.
class CellStack {
 public:
  std::size_t size() const { return count_; }
  CellValue& operator[](std::size_t position) { return Slot(position); }
  const CellValue& operator[](std::size_t position) const { return Slot(position); }

  // Throws std::bad_alloc, leaving the stack as it was, when there is no
  // memory for a new block.
  void Push(const CellValue& cell) {
    if (freeSlots_ == 0)
      AddBlock();
    *nextSlot_++ = cell;
    --freeSlots_;
    ++count_;
  }
  // Forgets the cells from `count` on; their blocks stay for later pushes.
  void Shrink(std::size_t count);

 private:
  CellValue& Slot(std::size_t position) const;
  void AddBlock();

  std::vector<std::unique_ptr<CellValue[]>> blocks_;
  std::size_t count_ = 0;
  // Where the next push goes, and how many slots its block has left.
  CellValue* nextSlot_ = nullptr;
  std::size_t freeSlots_ = 0;
};

class CellColumn {
 public:
  CellColumn() = default;
  CellColumn(const CellColumn&) = delete;
  CellColumn& operator=(const CellColumn&) = delete;

  // Throws std::bad_alloc when there is no memory for the cell; the column
  // is then as it was.
  void Put(std::int64_t row, const CellValue& cell) {
    if (rising_ != runs_.end() && row == End(rising_) && row + 1 < risingLimit_)
      rising_->second.up.Push(cell);
    else
      PutAnywhere(row, cell);
  }
  // Null when no cell is stored there.
  const CellValue* Find(std::int64_t row) const;

 private:
  // The rows from the run's anchor upwards and those below it downwards.
  struct Run {
    CellStack up;
    CellStack down;
  };
  // By anchor, the row of a run's first store. Runs never overlap, and a
  // store that joins two runs merges them (when there is the memory to).
  using Runs = std::map<std::int64_t, Run>;

  static std::int64_t First(Runs::const_iterator run) {
    return run->first - static_cast<std::int64_t>(run->second.down.size());
  }
  static std::int64_t End(Runs::const_iterator run) {
    return run->first + static_cast<std::int64_t>(run->second.up.size());
  }
  // The cell of a row within the run.
  template <typename Iterator>
  static auto& At(Iterator run, std::int64_t row) {
    if (row >= run->first)
      return run->second.up[static_cast<std::size_t>(row - run->first)];
    return run->second.down[static_cast<std::size_t>(run->first - 1 - row)];
  }
  void PutAnywhere(std::int64_t row, const CellValue& cell);
  void Join(Runs::iterator lower, Runs::iterator upper);

  Runs runs_;
  // The run that the last store made one row longer at its top, and the
  // first row of the next run above it: an import stores each column's
  // rows one after the other, and while they stay below that row, each is
  // one push onto the same run.
  Runs::iterator rising_ = runs_.end();
  std::int64_t risingLimit_ = 0;
};

#endif  // VX_HOST_VXSHEET_CELL_COLUMN_H
