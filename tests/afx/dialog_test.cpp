// The runtime's dialog class without a window: what its constructor sets.
#include <gtest/gtest.h>

#include "vxafx.h"
#include "vxrange.h"

namespace {

class TemplateDialog : public CDialog {
 public:
  explicit TemplateDialog(UINT id) : CDialog(id) {}
  UINT helpId() const { return m_nIDHelp; }
};

TEST(DialogClass, TakesItsHelpIdFromItsTemplate) {
  EXPECT_EQ(TemplateDialog(IDD_RANGE).helpId(), 129u);
}

}  // namespace
