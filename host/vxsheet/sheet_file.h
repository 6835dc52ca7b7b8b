// The worksheet file: a worksheet written as text, one statement a line, so
// that an export can be run on a worksheet that a test or a user wrote.
//
//   title TEXT                      the worksheet's title
//   column-title COL TEXT           a column's title
//   number COL ROW VALUE            a number cell (type code 22)
//   text COL ROW CODE TEXT          a text cell, CODE 1 to 15 or 32
//   code COL ROW CODE               a cell of type CODE (0 to 255), no content
//   resolve COL ROW FORM            a cell of code 17 that resolves to FORM,
//                                   one of: number VALUE, text CODE TEXT,
//                                   code CODE
//   fail COL ROW                    fetching that cell fails
//
// TEXT is the rest of the line after one blank, with the escapes \n, \t,
// \r, \", \\ and \xHH; other tokens are separated by blanks. Empty lines and
// lines starting with # are ignored. A later statement for the same cell or
// title replaces the earlier one.
#ifndef VX_HOST_VXSHEET_SHEET_FILE_H
#define VX_HOST_VXSHEET_SHEET_FILE_H

#include <string>

#include "worksheet.h"

// Applies the file to the worksheet, all or nothing. On failure returns
// false with "PATH:LINE: what is wrong" (or "PATH: ..." when the file does
// not read) in `error`.
bool LoadSheetFile(const std::string& path, Worksheet& sheet, std::string& error);

#endif  // VX_HOST_VXSHEET_SHEET_FILE_H
