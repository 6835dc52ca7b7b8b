// One worksheet of our host: a title, column titles and cells. Each column
// keeps its cells in flat runs of consecutive rows (cell_column.h), so that
// a large import costs 8 bytes a number and cells far apart cost no memory
// in between.
#ifndef VX_HOST_VXSHEET_WORKSHEET_H
#define VX_HOST_VXSHEET_WORKSHEET_H

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "cell_column.h"
#include "vxsheet.h"

class Worksheet {
 public:
  void SetTitle(std::string title) { title_ = std::move(title); }
  const std::optional<std::string>& Title() const { return title_; }

  void SetColumnTitle(int column, std::string title) { columnTitles_[column] = std::move(title); }
  // Empty when the column has none.
  const std::string& ColumnTitle(int column) const;
  const std::map<int, std::string>& ColumnTitles() const { return columnTitles_; }

  // Throws std::bad_alloc when there is no memory for the cell. Inline: an
  // import stores millions of cells into the columns it stored last.
  void Put(int column, int row, const CellValue& cell) {
    CellColumn* cells = RecentCells(column);
    if (cells == nullptr)
      cells = ColumnForPut(column);
    cells->Put(row, cell);
    Extend(column, row);
  }
  // The store that an import makes of nearly every cell (CellColumn::TryRise),
  // into one of the recent columns; false, with nothing changed, for any
  // other. Never throws. The row below is stored already, so of the extent
  // only the last row can change.
  bool TryRise(int column, int row, const CellValue& cell) {
    CellColumn* cells = RecentCells(column);
    if (cells == nullptr || !cells->TryRise(row, cell))
      return false;
    lastRow_ = std::max(lastRow_, row);
    return true;
  }
  // False, leaving `cell` as it was, when no cell is stored there.
  bool Find(int column, int row, CellValue& cell) const;

  // Everything that `loaded` holds, set here as if its statements came
  // after all of this worksheet's: its title, column titles, cells and
  // failing fetches replace ours where both have one.
  void TakeOver(Worksheet&& loaded);

  void FailFetch(int column, int row) { failingFetches_.insert({column, row}); }
  bool FetchFails(int column, int row) const {
    return !failingFetches_.empty() && failingFetches_.count({column, row}) != 0;
  }

  bool Empty() const { return !hasCells_; }
  int FirstColumn() const { return firstColumn_; }
  int LastColumn() const { return lastColumn_; }
  int FirstRow() const { return firstRow_; }
  int LastRow() const { return lastRow_; }

 private:
  // The column when it is among those of the last calls, else null.
  CellColumn* RecentCells(int column) const {
    const RecentColumn& recent = RecentPlace(column);
    return recent.column == column ? recent.cells : nullptr;
  }
  // Null when the column holds no cell.
  const CellColumn* FindColumn(int column) const;
  // The column, made when it holds no cell yet, and remembered as recent.
  CellColumn* ColumnForPut(int column);
  void Extend(int column, int row) {
    if (!hasCells_) {
      hasCells_ = true;
      firstColumn_ = lastColumn_ = column;
      firstRow_ = lastRow_ = row;
      return;
    }
    firstColumn_ = std::min(firstColumn_, column);
    lastColumn_ = std::max(lastColumn_, column);
    firstRow_ = std::min(firstRow_, row);
    lastRow_ = std::max(lastRow_, row);
  }

  std::optional<std::string> title_;
  std::map<int, std::string> columnTitles_;
  std::map<int, CellColumn> columns_;
  // The columns of the last calls, each in the place of its lowest two
  // bits: an import stores, and an export fetches, two or three
  // neighbouring columns in turn. Columns are never removed, so the
  // pointers stay good.
  struct RecentColumn {
    int column = 0;
    CellColumn* cells = nullptr;
  };
  mutable std::array<RecentColumn, 4> recent_{};
  RecentColumn& RecentPlace(int column) const {
    return recent_[static_cast<unsigned>(column) % recent_.size()];
  }
  std::set<std::pair<int, int>> failingFetches_;
  bool hasCells_ = false;
  int firstColumn_ = 0, lastColumn_ = 0, firstRow_ = 0, lastRow_ = 0;
};

#endif  // VX_HOST_VXSHEET_WORKSHEET_H
