#include "RangeDialog.h"

#include "vxrange.h"

namespace {

// The help context of the dialog is the host's topic 0x589 (1417): the
// class library adds HID_BASE_RESOURCE and wraps round in 32 bits.
constexpr UINT kHelpId = 0xFFFE0589;
constexpr UINT kMostAccepted = 9999999;

}  // namespace

BEGIN_MESSAGE_MAP(RangeDialog, CDialog)
END_MESSAGE_MAP()

RangeDialog::RangeDialog(CWnd* pParent)
    : CDialog(IDD_RANGE, pParent), m_firstCol(0), m_firstRow(0), m_lastCol(0), m_lastRow(0) {
  m_nIDHelp = kHelpId;
}

RangeDialog::~RangeDialog() = default;

// Columns and rows interleaved, not in the order the user sees them: when
// several entries are bad, the first in this order is the one reported.
void RangeDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_FIRST_COL, m_firstCol);
  DDV_MinMaxUInt(pDX, m_firstCol, 0, kMostAccepted);
  DDX_Text(pDX, IDC_FIRST_ROW, m_firstRow);
  DDV_MinMaxUInt(pDX, m_firstRow, 0, kMostAccepted);
  DDX_Text(pDX, IDC_LAST_COL, m_lastCol);
  DDV_MinMaxUInt(pDX, m_lastCol, 0, kMostAccepted);
  DDX_Text(pDX, IDC_LAST_ROW, m_lastRow);
  DDV_MinMaxUInt(pDX, m_lastRow, 0, kMostAccepted);
}
