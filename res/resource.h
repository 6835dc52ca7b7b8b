// Resource ids of the filter, shared by its .rc files and its code.
#ifndef VX_RES_RESOURCE_H
#define VX_RES_RESOURCE_H

#define IDD_RANGE 129

#define IDC_FIRST_ROW 1003
#define IDC_LAST_ROW 1005
#define IDC_FIRST_COL 1007
#define IDC_LAST_COL 1009

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

#endif  // VX_RES_RESOURCE_H
