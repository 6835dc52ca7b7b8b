// The range dialog's class without a window: what its constructor sets, and
// the -1 of a DoModal that finds no template through the current resource
// handle (which needs no display: nothing is created).
#include <windows.h>

#include <gtest/gtest.h>

#include "RangeDialog.h"
#include "in_process_host.h"
#include "vxafx.h"

namespace {

TEST(DialogClass, RangeDialogStartsAtZeroWithItsOwnHelpId) {
  RangeDialog dialog(nullptr);
  EXPECT_EQ(dialog.m_nIDHelp, 0xFFFE0589u);
  EXPECT_EQ(dialog.m_firstCol, 0u);
  EXPECT_EQ(dialog.m_firstRow, 0u);
  EXPECT_EQ(dialog.m_lastCol, 0u);
  EXPECT_EQ(dialog.m_lastRow, 0u);
  // The help context wraps round in 32 bits to the host's topic.
  EXPECT_EQ(static_cast<DWORD>(HID_BASE_RESOURCE + dialog.m_nIDHelp), 1417u);
}

// This test program holds no dialog template: the range dialog's is the
// filter's, found only through the filter's resource handle.
TEST(DialogClass, WithoutATemplateInTheResourceModuleDoModalIsMinusOne) {
  const ResourcesOf own(GetModuleHandleA(nullptr));
  RangeDialog dialog(nullptr);
  dialog.m_firstRow = 7;
  EXPECT_EQ(dialog.DoModal(), -1);
  EXPECT_EQ(dialog.m_firstRow, 7u);
  EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);
  EXPECT_EQ(AfxGetResourceHandle(), GetModuleHandleA(nullptr));
}

}  // namespace
