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

// Bytes 8 to 15 of a number record, read as one little-endian word: zeros,
// then the type code.
inline constexpr std::uint64_t kNumberCellTail = std::uint64_t{CELL_TYPE_NUMBER} << 56;
static_assert(CELL_TYPE_CODE_INDEX == 15, "the type code ends the record");

// A number record from the number's own 8 bytes. They are copied as bytes,
// never through a floating-point register, which could change a signalling
// NaN. Inline: an import makes one for every cell it stores.
inline CellValue NumberCellOf(std::uint64_t bits) {
  CellValue cell;
  std::memcpy(cell.bytes, &bits, sizeof bits);
  std::memcpy(cell.bytes + sizeof bits, &kNumberCellTail, sizeof kNumberCellTail);
  return cell;
}
inline CellValue MakeNumberCell(const double* number) {
  std::uint64_t bits;
  std::memcpy(&bits, number, sizeof bits);
  return NumberCellOf(bits);
}
// True, with the number's bytes, for a record just as MakeNumberCell makes
// it: such a record is its number.
inline bool IsMadeNumberCell(const CellValue& cell, std::uint64_t& bits) {
  std::uint64_t tail;
  std::memcpy(&tail, cell.bytes + sizeof bits, sizeof tail);
  std::memcpy(&bits, cell.bytes, sizeof bits);
  return tail == kNumberCellTail;
}
CellValue MakeTextCell(unsigned char code, const std::string& text);
// A cell of that type code without content (a blank, a missing value, ...).
CellValue MakeCodeCell(unsigned char code);
// A cell of code 17 that CellResolve turns into `target`.
CellValue MakeUnresolvedCell(const CellValue& target);

// The cell's number, copied as bytes; 0.0 unless the cell is a number.
// Inline: an export reads one for every cell it writes.
inline void CopyCellNumber(const CellValue& cell, double* number) {
  if (CellTypeCode(cell) == CELL_TYPE_NUMBER)
    std::memcpy(number, cell.bytes, sizeof *number);
  else
    *number = 0.0;
}
// Empty unless the cell is a text cell.
const std::string& CellText(const CellValue& cell);
// What a cell of code 17 resolves to; the cell itself when it has no target.
CellValue ResolveCell(const CellValue& cell);

#endif  // VX_HOST_VXSHEET_CELL_RECORD_H
