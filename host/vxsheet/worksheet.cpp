#include "worksheet.h"

#include <algorithm>

const std::string& Worksheet::ColumnTitle(int column) const {
  static const std::string kNone;
  auto found = columnTitles_.find(column);
  return found == columnTitles_.end() ? kNone : found->second;
}

Worksheet::PageKey Worksheet::KeyOf(int column, int row) {
  std::int64_t r = row;
  std::int64_t page = r >= 0 ? r / kPageRows : -((-r + kPageRows - 1) / kPageRows);
  return {column, page};
}

int Worksheet::SlotOf(int row) {
  std::int64_t r = row;
  return static_cast<int>(((r % kPageRows) + kPageRows) % kPageRows);
}

void Worksheet::Put(int column, int row, const CellValue& cell) {
  PageKey key = KeyOf(column, row);
  if (lastPage_ == nullptr || key != lastKey_) {
    std::unique_ptr<Page>& page = pages_[key];
    if (!page)
      page = std::make_unique<Page>();
    lastKey_ = key;
    lastPage_ = page.get();
  }
  int slot = SlotOf(row);
  lastPage_->cells[slot] = cell;
  lastPage_->stored.set(slot);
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
  auto found = pages_.find(KeyOf(column, row));
  if (found == pages_.end())
    return nullptr;
  int slot = SlotOf(row);
  return found->second->stored.test(slot) ? &found->second->cells[slot] : nullptr;
}
