/*
 * Builds the printed form of a worksheet as one string: the title, the titled columns, then the
 * cells as a right-aligned table. FormatSheet asks the sheet for its extent and hands it to
 * FormatTable, which picks the rows through ShownRows, turns cells into text with CellText and
 * pads them once the column widths are known. Nothing is written out here.
 */
#include "sheet_printer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "trace.h"
#include "vxsheetctl.h"

// Tries 1 to 17 significant digits and stops at the first text that reads back equal; 17 are
// enough for a finite double. 0.1 stops at one digit, and so does 100, as "1e+02": digits are
// counted, not characters. A NaN equals nothing, so it runs through the loop and keeps its last
// text.
std::string ShortestNumber(double number) {
  char text[40];
  for (int digits = 1; digits <= 17; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, number);
    if (std::strtod(text, nullptr) == number)
      break;
  }
  return text;
}

namespace {

std::string CellText(SheetHandle sheet, int column, int row) {
  CellValue cell;
  // "-" stands for a cell the sheet has no record of; a record that is neither number nor text
  // shows its type code, as in "code:200".
  if (!VxSheetPeekCell(sheet, column, row, &cell))
    return "-";
  unsigned code = CellTypeCode(cell);
  if (code == CELL_TYPE_NUMBER) {
    double number;
    // Copied bytewise because the record holds the double as raw bytes.
    std::memcpy(&number, cell.bytes, sizeof number);
    return ShortestNumber(number);
  }
  if (IsTextCellType(code))
    return TraceText(VxSheetCellText(&cell));
  return "code:" + std::to_string(code);
}

// The rows shown: all, or the head and the tail of a long table.
std::vector<int> ShownRows(int firstRow, int lastRow) {
  std::vector<int> rows;
  // Computed in long long, as is the loop below: the difference of two ints can overflow, and an
  // int counter could not pass a last row of INT_MAX.
  long long count = static_cast<long long>(lastRow) - firstRow + 1;
  if (count <= kShortenAbove) {
    for (long long row = firstRow; row <= lastRow; ++row)
      rows.push_back(static_cast<int>(row));
    return rows;
  }
  // Rows 0 to 24 are 25, more than 20, so 0 to 9 and 20 to 24 are shown. More than 20 rows always
  // exceed the 15 shown, so head and tail cannot overlap.
  for (int i = 0; i < kHeadRows; ++i)
    rows.push_back(firstRow + i);
  for (int i = kTailRows - 1; i >= 0; --i)
    rows.push_back(lastRow - i);
  return rows;
}

std::string Pad(const std::string& text, std::size_t width) {
  // The comparison comes first because the sizes are unsigned and a negative difference would wrap
  // to a huge count.
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string FormatTable(SheetHandle sheet, const VxSheetExtent& extent) {
  std::vector<int> rows = ShownRows(extent.firstRow, extent.lastRow);
  // table[0] is the header; column 0 holds the row numbers.
  std::vector<std::vector<std::string>> table(1, std::vector<std::string>{"row"});
  for (long long column = extent.firstColumn; column <= extent.lastColumn; ++column)
    table[0].push_back(std::to_string(column));
  for (int row : rows) {
    std::vector<std::string> line{std::to_string(row)};
    for (long long column = extent.firstColumn; column <= extent.lastColumn; ++column)
      line.push_back(CellText(sheet, static_cast<int>(column), row));
    table.push_back(line);
  }
  // Sized by the header, which has as many entries as the lines below it. Only shown rows count
  // towards a width.
  std::vector<std::size_t> widths(table[0].size(), 0);
  for (const auto& line : table) {
    for (std::size_t i = 0; i < line.size(); ++i)
      widths[i] = std::max(widths[i], line[i].size());
  }
  std::string out;
  long long leftOut = static_cast<long long>(extent.lastRow) - extent.firstRow + 1 -
                      static_cast<long long>(rows.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t k = 0; k < table[i].size(); ++k)
      out += (k == 0 ? "" : "  ") + Pad(table[i][k], widths[k]);
    out += '\n';
    // Index 0 is the header, so index kHeadRows is the last head row and the note lands between
    // head and tail. For 25 rows it says 25 - 15 = 10.
    if (leftOut > 0 && i == static_cast<std::size_t>(kHeadRows))
      out += "... " + std::to_string(leftOut) + " rows left out\n";
  }
  return out;
}

}  // namespace

std::string FormatSheet(SheetHandle sheet) {
  std::string out;
  const char* title = VxSheetTitle(sheet);
  out += "title " + (title != nullptr ? TraceText(title) : std::string("(none)")) + "\n";
  int column;
  // `i` numbers the titled columns, not the worksheet's; the call stores the real column number in
  // `column`, and a null title ends the list.
  for (int i = 0; const char* columnTitle = VxSheetColumnTitleAt(sheet, i, &column); ++i)
    out += "column-title " + std::to_string(column) + " " + TraceText(columnTitle) + "\n";
  VxSheetExtent extent;
  if (VxSheetGetExtent(sheet, &extent))
    out += FormatTable(sheet, extent);
  else
    out += "no cells\n";
  return out;
}
