#include "RangeDialog.h"

RangeDialog::RangeDialog(CWnd* /*pParent*/) {}

// The module has no dialog template yet, so the dialog cannot be created:
// the answer is the one for a dialog that failed to open.
INT_PTR RangeDialog::DoModal() {
  return -1;
}
