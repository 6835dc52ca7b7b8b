// The worksheet as vxhost prints it without --trace: its titles in the
// trace's spelling, then the cells as a table.
#ifndef VX_HOST_VXHOST_SHEET_PRINTER_H
#define VX_HOST_VXHOST_SHEET_PRINTER_H

#include <string>

#include "vxsheet.h"

// Tables of more than kShortenAbove rows show the first kHeadRows and the
// last kTailRows.
constexpr int kShortenAbove = 20;
constexpr int kHeadRows = 10;
constexpr int kTailRows = 5;

std::string FormatSheet(SheetHandle sheet);

// A number in the fewest digits that read back as the same double.
std::string ShortestNumber(double number);

#endif  // VX_HOST_VXHOST_SHEET_PRINTER_H
