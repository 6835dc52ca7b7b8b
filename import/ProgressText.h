// The text the progress window shows while the import stores cells.
#ifndef VX_IMPORT_PROGRESSTEXT_H
#define VX_IMPORT_PROGRESSTEXT_H

// Room for "Row %d, Column %d" with the longest two numbers, and to spare.
constexpr int kProgressTextSize = 64;

// Writes "Row <row>, Column <column>" and its terminating zero into text, the
// numbers in decimal as "%d" spells them. The import hands the window a text
// thousands of times a second, so it is spelled here rather than by the
// system's printf family, whose parsing of the format costs more than the
// digits.
void FormatProgressText(char (&text)[kProgressTextSize], int row, int column);

#endif  // VX_IMPORT_PROGRESSTEXT_H
