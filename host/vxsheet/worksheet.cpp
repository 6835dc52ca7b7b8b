/*
 * Finds, makes and merges a worksheet's columns. A search of the map leaves its column in one of
 * four recent places, which later puts and finds try first. TakeOver moves a loaded worksheet in
 * whole or merges it piece by piece.
 */
#include "worksheet.h"

#include <algorithm>
#include <cstdint>

const std::string& Worksheet::ColumnTitle(int column) const {
  static const std::string kNone;
  auto found = columnTitles_.find(column);
  return found == columnTitles_.end() ? kNone : found->second;
}

CellColumn* Worksheet::ColumnForPut(int column) {
  RecentColumn& recent = RecentPlace(column);
  // Columns 1 and 5 share place 1: the later one takes the place, and the earlier stays in the
  // map.
  recent = {column, &columns_[column]};
  return recent.cells;
}

bool Worksheet::Find(int column, int row, CellValue& cell) const {
  const CellColumn* cells = FindColumn(column);
  return cells != nullptr && cells->Find(row, cell);
}

const CellColumn* Worksheet::FindColumn(int column) const {
  if (const CellColumn* cells = RecentCells(column))
    return cells;
  auto found = columns_.find(column);
  if (found == columns_.end())
    return nullptr;
  // The map's own node: the column is ours to change, not the caller's.
  RecentColumn& recent = RecentPlace(column);
  recent = {column, const_cast<CellColumn*>(&found->second)};
  return recent.cells;
}

void Worksheet::TakeOver(Worksheet&& loaded) {
  // Moving a map keeps its nodes where they are, so the recent pointers that come along still
  // hold.
  if (!title_ && columnTitles_.empty() && columns_.empty() && failingFetches_.empty()) {
    *this = std::move(loaded);
    return;
  }
  if (loaded.title_)
    title_ = std::move(loaded.title_);
  for (auto& [column, title] : loaded.columnTitles_)
    columnTitles_[column] = std::move(title);
  // Stored through Put, so that the extent grows with each cell.
  for (const auto& [column, cells] : loaded.columns_)
    cells.ForEach([this, column = column](std::int64_t row, const CellValue& cell) {
      Put(column, static_cast<int>(row), cell);
    });
  failingFetches_.insert(loaded.failingFetches_.begin(), loaded.failingFetches_.end());
}
