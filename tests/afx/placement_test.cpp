// Where the runtime's modal dialogs open, and which window owns them: a
// template at 0, 0 leaves the place to the class library, which centres
// the dialog on its owner within the screen's work area; a template that
// places its dialog keeps that place.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "dialog_watch.h"
#include "display.h"
#include "in_process_host.h"
#include "placement_dialogs.h"
#include "vxafx.h"

namespace {

const auto* const kDisplay = testing::AddGlobalTestEnvironment(new NeedsDisplay);

// The dialog as it stood when it had opened.
struct Opened {
  bool seen = false;
  RECT rect{};
  HWND owner = nullptr;
  // Whether its owner took input while it was up.
  bool ownerEnabled = true;
  // The template's own position of 20, 10 dialog units, in pixels.
  POINT templateOffset{};
};

// Opens the dialog of `templateId` with `parent` and cancels it once it is up.
Opened Open(UINT templateId, CWnd* parent = nullptr) {
  Opened opened;
  DialogWatch watch([&opened](HWND dialog) {
    if (opened.seen)
      return;
    opened.seen = true;
    GetWindowRect(dialog, &opened.rect);
    opened.owner = GetWindow(dialog, GW_OWNER);
    opened.ownerEnabled = opened.owner != nullptr && IsWindowEnabled(opened.owner);
    RECT units{20, 10, 0, 0};
    MapDialogRect(dialog, &units);
    opened.templateOffset = {units.left, units.top};
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  EXPECT_TRUE(watch.ready());
  CDialog dialog(templateId, parent);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(opened.seen) << "the dialog did not open";
  return opened;
}

RECT WorkArea() {
  RECT area{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

bool CentredOn(const RECT& inner, const RECT& outer) {
  return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 2 &&
         std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 2;
}

::testing::AssertionResult Centred(const RECT& inner, const RECT& outer) {
  if (CentredOn(inner, outer))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "dialog at " << inner.left << "," << inner.top << "-" << inner.right << ","
         << inner.bottom << " is not centred on " << outer.left << "," << outer.top << "-"
         << outer.right << "," << outer.bottom;
}

// A top-level window of the test's, made the application's main window
// for the test's duration.
class DialogPlacement : public testing::Test {
 protected:
  void MakeOwner(int x, int y, int width, int height, bool shown) {
    owner_ = CreateWindowExA(0, "STATIC", "owner", WS_OVERLAPPEDWINDOW, x, y, width, height,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(owner_, nullptr);
    if (shown)
      ShowWindow(owner_, SW_SHOWNORMAL);
    mainWindow_.m_hWnd = owner_;
    TheTestApp().m_pMainWnd = &mainWindow_;
  }
  void TearDown() override {
    TheTestApp().m_pMainWnd = nullptr;
    mainWindow_.m_hWnd = nullptr;
    if (owner_ != nullptr)
      DestroyWindow(owner_);
  }
  RECT OwnerRect() const {
    RECT rect;
    GetWindowRect(owner_, &rect);
    return rect;
  }

  HWND owner_ = nullptr;
  CWnd mainWindow_;
};

TEST_F(DialogPlacement, AnUnplacedTemplateOpensCentredOnItsOwner) {
  MakeOwner(100, 80, 600, 400, true);
  const Opened opened = Open(IDD_UNPLACED);
  EXPECT_EQ(opened.owner, owner_);
  EXPECT_FALSE(opened.ownerEnabled);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(Centred(opened.rect, OwnerRect()));
}

// A child window cannot own a window: when the host's main window, or the
// dialog's parent, is a child of its frame (a view in it), the frame owns
// the dialog, takes no input while it is up and takes input again after.
TEST_F(DialogPlacement, TheFrameOfAChildWindowOwnsIt) {
  MakeOwner(100, 80, 600, 400, true);
  CWnd view;
  view.m_hWnd = CreateWindowExA(0, "STATIC", "view", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100,
                                owner_, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(view.m_hWnd, nullptr);
  const struct {
    const char* how;
    bool asMainWindow;
  } cases[] = {{"the main window", true}, {"the parent", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    TheTestApp().m_pMainWnd = c.asMainWindow ? &view : &mainWindow_;
    const Opened opened = Open(IDD_UNPLACED, c.asMainWindow ? nullptr : &view);
    EXPECT_EQ(opened.owner, owner_);
    EXPECT_FALSE(opened.ownerEnabled) << "the frame took input while the dialog was up";
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_TRUE(IsWindowEnabled(view.m_hWnd));
    EXPECT_TRUE(Centred(opened.rect, OwnerRect()));
  }
  TheTestApp().m_pMainWnd = &mainWindow_;
  DestroyWindow(view.m_hWnd);
  view.m_hWnd = nullptr;
}

TEST_F(DialogPlacement, ItStaysWithinTheWorkAreaWhenItsOwnerReachesBeyond) {
  const RECT area = WorkArea();
  MakeOwner(area.right - 150, area.bottom - 100, 400, 300, true);
  const Opened opened = Open(IDD_UNPLACED);
  EXPECT_EQ(opened.rect.right, area.right);
  EXPECT_EQ(opened.rect.bottom, area.bottom);
}

TEST_F(DialogPlacement, AHiddenOwnerLeavesItCentredOnTheWorkArea) {
  MakeOwner(0, 0, 300, 200, false);
  const Opened opened = Open(IDD_UNPLACED);
  EXPECT_TRUE(Centred(opened.rect, WorkArea()));
}

// A host not built on the runtime has no main window here; when its window
// is not active either, the thread's foremost window owns the dialog.
TEST_F(DialogPlacement, WithoutAMainOrActiveWindowTheForemostWindowOwnsIt) {
  MakeOwner(100, 80, 600, 400, false);
  TheTestApp().m_pMainWnd = nullptr;
  ShowWindow(owner_, SW_SHOWNOACTIVATE);
  SetActiveWindow(nullptr);
  if (GetActiveWindow() != nullptr)
    GTEST_SKIP() << "the display keeps a window of the thread active";
  const Opened opened = Open(IDD_UNPLACED);
  EXPECT_EQ(opened.owner, owner_);
  EXPECT_TRUE(Centred(opened.rect, OwnerRect()));
}

// The system places it from the owner's top-left corner; the runtime
// leaves it there.
TEST_F(DialogPlacement, APlacedTemplateKeepsItsPlace) {
  MakeOwner(100, 80, 600, 400, true);
  const Opened opened = Open(IDD_PLACED);
  const RECT owner = OwnerRect();
  EXPECT_FALSE(CentredOn(opened.rect, owner));
  EXPECT_GE(opened.rect.left, owner.left + opened.templateOffset.x);
  EXPECT_GE(opened.rect.top, owner.top + opened.templateOffset.y);
  EXPECT_LT(opened.rect.left, (owner.left + owner.right) / 2);
  EXPECT_LT(opened.rect.top, (owner.top + owner.bottom) / 2);
}

}  // namespace
