// The dialog in which the user chooses the block of rows and columns to
// import. The driver fills the four fields with the whole file, calls
// DoModal, and reads the fields back on IDOK.
#ifndef VX_IMPORT_RANGEDIALOG_H
#define VX_IMPORT_RANGEDIALOG_H

#include <windows.h>

class CWnd;

class RangeDialog {
 public:
  explicit RangeDialog(CWnd* pParent);

  // IDOK when the user confirmed, IDCANCEL when not, -1 when the dialog
  // could not be shown.
  INT_PTR DoModal();

  UINT m_firstCol = 0;
  UINT m_firstRow = 0;
  UINT m_lastCol = 0;
  UINT m_lastRow = 0;
};

#endif  // VX_IMPORT_RANGEDIALOG_H
