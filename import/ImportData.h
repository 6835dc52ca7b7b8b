// The import driver behind _ImportData: reads a Varlomet data file into the
// host's current worksheet. One call is one whole import; everything it
// acquires is given back before it returns, and every failure the user must
// know of is one message box and a result code.
#ifndef VX_IMPORT_IMPORTDATA_H
#define VX_IMPORT_IMPORTDATA_H

#include <windows.h>

// `ownResources` is the filter module's own instance handle. First of all
// the driver makes it the current resource handle of the caller's module
// state, so that the range dialog's template is found in the filter and not
// in the host, and it puts the caller's handle back on every way out.
// Returns 0, FLT_E_BADFILE or FLT_E_NODATA.
LONG ImportFile(HINSTANCE ownResources, HWND hostWindow, int startColumn, int startRow, LPCSTR path,
                bool silent);

#endif  // VX_IMPORT_IMPORTDATA_H
