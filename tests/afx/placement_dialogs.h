// The ids of placement_dialogs.rc, beside it for the resource compiler and
// the test alike.
#ifndef VX_TESTS_AFX_PLACEMENT_DIALOGS_H
#define VX_TESTS_AFX_PLACEMENT_DIALOGS_H

#define IDD_UNPLACED 300
#define IDD_PLACED 301

#endif  // VX_TESTS_AFX_PLACEMENT_DIALOGS_H
