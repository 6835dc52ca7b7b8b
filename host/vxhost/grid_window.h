// vxhost --show: the worksheet in a main window for a person to look at, a
// grid (a list view in report form) with a column of row numbers and one
// column per worksheet column, headed by the column's title (or, for a
// column without one, its number). The rows are the worksheet's, all of
// them: the list asks for the cells it shows, so a worksheet of millions
// of rows opens as fast as one of ten.
#ifndef VX_HOST_VXHOST_GRID_WINDOW_H
#define VX_HOST_VXHOST_GRID_WINDOW_H

#include "vxsheet.h"

// The class of the main window, for whoever looks for it on the screen.
extern const char kGridWindowClass[];

// Opens the window over the worksheet and runs until the person closes it.
// False, with nothing shown, when there is no display.
bool ShowWorksheet(SheetHandle sheet);

#endif  // VX_HOST_VXHOST_GRID_WINDOW_H
