// The dialog in which the user chooses the block of rows and columns to
// import. The driver fills the four fields with the whole file, calls
// DoModal, and reads the fields back on IDOK.
#ifndef VX_IMPORT_RANGEDIALOG_H
#define VX_IMPORT_RANGEDIALOG_H

#include "vxafx.h"

class RangeDialog : public CDialog {
 public:
  explicit RangeDialog(CWnd* pParent);
  ~RangeDialog() override;

  // Counted from 1, as the user sees them.
  UINT m_firstCol;
  UINT m_firstRow;
  UINT m_lastCol;
  UINT m_lastRow;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

  DECLARE_MESSAGE_MAP()
};

#endif  // VX_IMPORT_RANGEDIALOG_H
