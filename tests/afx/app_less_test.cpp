// A caller whose module state holds no application object, as a host that
// is not built on the runtime: the runtime names the application after the
// executable and keeps the wait cursor itself.
#include <windows.h>

#include <gtest/gtest.h>

#include "in_process_host.h"
#include "vxafx.h"

namespace {

class WithoutAnApplication : public testing::Test {
 protected:
  AFX_MODULE_STATE callerState_{FALSE};
  AFX_MAINTAIN_STATE current_{&callerState_};
};

TEST_F(WithoutAnApplication, TheApplicationIsNamedAfterTheExecutable) {
  ASSERT_EQ(AfxGetApp(), nullptr);
  ASSERT_NE(AfxGetAppName(), nullptr);
  EXPECT_STREQ(AfxGetAppName(), "afx_tests");
}

TEST_F(WithoutAnApplication, TheWaitCursorShowsUntilTheLastWaitEnds) {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  SetCursor(arrow);
  TheTestApp().Clear();
  CCmdTarget target;
  target.BeginWaitCursor();
  EXPECT_EQ(GetCursor(), wait);
  target.BeginWaitCursor();
  target.EndWaitCursor();
  EXPECT_EQ(GetCursor(), wait) << "an inner wait ended the outer one";
  target.EndWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
  // An end too many leaves the cursor as it was.
  target.EndWaitCursor();
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_TRUE(TheTestApp().waitCursor.empty()) << "the process's application was asked";
}

// With an application object the cursor is the application's business.
TEST(WithAnApplication, TheWaitCursorIsTheApplications) {
  ASSERT_EQ(AfxGetApp(), &TheTestApp());
  TheTestApp().Clear();
  CCmdTarget target;
  target.BeginWaitCursor();
  target.EndWaitCursor();
  EXPECT_EQ(TheTestApp().waitCursor, (std::vector<int>{1, -1}));
  EXPECT_STREQ(AfxGetAppName(), TheTestApp().m_pszAppName);
}

}  // namespace
