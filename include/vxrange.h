// The filter's range dialog as a host that drives it sees it: the id of its
// template in vx~txtio.dll and the ids of its four edits. The dialog's
// resource script includes this too, so it holds nothing but definitions.
#ifndef VX_INCLUDE_VXRANGE_H
#define VX_INCLUDE_VXRANGE_H

#define IDD_RANGE 129

#define IDC_FIRST_ROW 1003
#define IDC_LAST_ROW 1005
#define IDC_FIRST_COL 1007
#define IDC_LAST_COL 1009

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#endif  // VX_INCLUDE_VXRANGE_H
