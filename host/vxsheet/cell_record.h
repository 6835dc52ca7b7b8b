// How our worksheet library fills the 16 bytes of a CellValue: the payload
// in bytes 0 to 7 (a double, or the number of a text or of a resolution kept
// by the library), bytes 8 to 14 zero, the type code in byte 15. A record
// carries no pointer, so a copy made by the caller stays good.
#ifndef VX_HOST_VXSHEET_CELL_RECORD_H
#define VX_HOST_VXSHEET_CELL_RECORD_H

#include <cstdint>
#include <cstring>
#include <string>

#include "vxsheet.h"

// Inline: an import makes one for every cell it stores.
inline CellValue MakeNumberCell(double number) {
  CellValue cell{};
  std::memcpy(cell.bytes, &number, sizeof number);
  cell.bytes[CELL_TYPE_CODE_INDEX] = CELL_TYPE_NUMBER;
  return cell;
}
CellValue MakeTextCell(unsigned char code, const std::string& text);
// A cell of that type code without content (a blank, a missing value, ...).
CellValue MakeCodeCell(unsigned char code);
// A cell of code 17 that CellResolve turns into `target`.
CellValue MakeUnresolvedCell(const CellValue& target);

// 0.0 unless the cell is a number. Inline: an export reads one for every
// cell it writes.
inline double CellNumber(const CellValue& cell) {
  if (CellTypeCode(cell) != CELL_TYPE_NUMBER)
    return 0.0;
  double number;
  std::memcpy(&number, cell.bytes, sizeof number);
  return number;
}
// Empty unless the cell is a text cell.
const std::string& CellText(const CellValue& cell);
// What a cell of code 17 resolves to; the cell itself when it has no target.
CellValue ResolveCell(const CellValue& cell);

#endif  // VX_HOST_VXSHEET_CELL_RECORD_H
