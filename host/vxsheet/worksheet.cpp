#include "worksheet.h"

#include <algorithm>

const std::string& Worksheet::ColumnTitle(int column) const {
  static const std::string kNone;
  auto found = columnTitles_.find(column);
  return found == columnTitles_.end() ? kNone : found->second;
}

void Worksheet::Put(int column, int row, const CellValue& cell) {
  columns_[column].Put(row, cell);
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

const CellValue* Worksheet::Find(int column, int row) const {
  auto found = columns_.find(column);
  return found == columns_.end() ? nullptr : found->second.Find(row);
}
