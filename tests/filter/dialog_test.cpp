// The range dialog through real windows: vxhost answers the filter's dialog
// under the display that scripts/test provides (Xvfb), typing into its
// edits and pressing its keys and buttons. Every case expects the exact
// trace and exit status 0, so none of them may show vxhost's own template
// 129 (an other-dialog event) or leave the host's resource handle switched
// (vxhost's resource-handle-changed check, exit status 3).
#include <windows.h>

#include <gtest/gtest.h>

#include "expected_messages.h"
#include "files.h"
#include "host_run.h"
#include "trace_events.h"

namespace {

class DialogTest : public testing::Test {
 protected:
  static std::string TwoValues() { return WriteFixture("two.dat", DataFile(7, 2)); }
  static std::string ThreeValues() { return WriteFixture("three.dat", DataFile(25, 3)); }
};

void ExpectTrace(const HostRun& run, const Events& expected, const std::string& name) {
  EXPECT_EQ(run.exitCode, 0u) << name << "\n" << run.out << run.err;
  EXPECT_EQ(run.out, Lines(expected)) << name;
}

// Cancel: nothing written and no progress window, whatever the file.
TEST_F(DialogTest, OpensWithTheWholeFileAndCancelWritesNothing) {
  ExpectTrace(TraceImport(TwoValues(), {"--cancel"}), Opened("1 7 1 2") + Events{Result(0)},
              "two values");
  ExpectTrace(TraceImport(ThreeValues(), {"--cancel"}), Opened("1 25 1 3") + Events{Result(0)},
              "three values");
}

struct RangeCase {
  const char* name;
  bool threeValues;
  const char* range;
  Events after;  // the events after the dialog's
};

TEST_F(DialogTest, ChecksTheRangeTypedIntoTheDialog) {
  const RangeCase cases[] = {
      {"first row 0", false, "0,7,1,2", {Message(kBadFirstRow)}},
      {"last row beyond the file", false, "1,8,1,2", {Message(kBadLastRow)}},
      {"first row after last row", false, "5,3,1,2", {Message(kRowsReversed)}},
      {"bad row and bad column", false, "0,7,3,3", {Message(kBadFirstRow)}},
      {"two values, last column 3", false, "1,7,1,3", {Message(kBadLastCol)}},
      {"two values, columns 3 to 3", false, "1,7,3,3", {Message(kBadFirstCol)}},
      {"first column after last column", true, "1,25,3,2", {Message(kColsReversed)}},
      {"columns 2 to 3", true, "1,25,2,3", Imported({1, 25, 2, 3})},
      {"column 3 alone", true, "1,25,3,3", Imported({1, 25, 3, 3})},
      {"rows 10 to 12", true, "10,12,1,3", Imported({10, 12, 1, 3})},
      {"the largest entry the dialog takes", true, "1,9999999,1,3", {Message(kBadLastRow)}},
  };
  for (const RangeCase& c : cases) {
    std::string path = c.threeValues ? ThreeValues() : TwoValues();
    Events expected = Opened(c.threeValues ? "1 25 1 3" : "1 7 1 2") + c.after;
    expected.push_back(Result(0));
    ExpectTrace(TraceImport(path, {"--range", c.range}), expected, c.name);
  }
}

TEST_F(DialogTest, ImportsAtTheHostsCell) {
  ExpectTrace(TraceImport(ThreeValues(), {"--range", "10,12,2,3", "--at", "4,9"}),
              Opened("1 25 1 3") + Imported({10, 12, 2, 3}, 4, 9) + Events{Result(0)}, "at 4,9");
}

struct KeysCase {
  const char* name;
  const char* keys;
  Events after;  // the events after the dialog's, the result's before
};

// The three-value file of 25 lines, answered key by key. Tab order from
// the first focus: OK, Cancel, First Row, Last Row, First Column, Last
// Column; a Tab into an edit selects its text.
TEST_F(DialogTest, AnswersKeysAsTheDialogIsUsed) {
  const Events whole = Imported({1, 25, 1, 3});
  const KeysCase cases[] = {
      {"tab order",
       "focus tab focus tab focus tab focus tab focus tab focus tab focus esc",
       {"focus ok", "focus cancel", "focus first-row 0-1", "focus last-row 0-2",
        "focus first-col 0-1", "focus last-col 0-1", "focus ok"}},
      {"enter on OK", "enter", whole},
      {"enter in an edit", "tab tab enter", whole},
      {"escape", "esc", {}},
      {"escape in an edit", "tab tab tab esc", {}},
      {"close box", "close", {}},
      {"cancel button", "cancel", {}},
      {"F1 on OK", "f1 esc", {"help 1417"}},
      {"F1 in an edit", "tab tab tab tab f1 esc", {"help 1417"}},
      {"10000000 refused in First Row",
       "tab tab type=10000000 enter focus",
       {Message(RangeEntryOutOfRange()), "focus first-row 0-8", "dialog-left-open"}},
      {"10000000 refused in Last Row",
       "tab tab tab type=10000000 enter focus",
       {Message(RangeEntryOutOfRange()), "focus last-row 0-8", "dialog-left-open"}},
      {"10000000 refused in First Column",
       "tab tab tab tab type=10000000 enter focus",
       {Message(RangeEntryOutOfRange()), "focus first-col 0-8", "dialog-left-open"}},
      {"10000000 refused in Last Column",
       "tab tab tab tab tab type=10000000 enter focus",
       {Message(RangeEntryOutOfRange()), "focus last-col 0-8", "dialog-left-open"}},
      {"an empty entry refused",
       "tab tab type= ok focus",
       {Message(RangeEntryNotAWholeNumber()), "focus first-row 0-0", "dialog-left-open"}},
      {"letters refused",
       "tab tab tab tab tab type=3x enter focus",
       {Message(RangeEntryNotAWholeNumber()), "focus last-col 0-2", "dialog-left-open"}},
      {"a negative number refused",
       "tab tab tab type=-5 enter focus",
       {Message(RangeEntryNotAWholeNumber()), "focus last-row 0-2", "dialog-left-open"}},
      {"beyond 32 bits refused",
       "tab tab tab type=4294967296 enter focus",
       {Message(RangeEntryNotAWholeNumber()), "focus last-row 0-10", "dialog-left-open"}},
      {"first column reported before first row",
       "tab tab type=x tab tab type=y enter focus",
       {Message(RangeEntryNotAWholeNumber()), "focus first-col 0-1", "dialog-left-open"}},
      {"a refused entry corrected", "tab tab tab type=10000000 enter type=12 enter",
       Events{Message(RangeEntryOutOfRange())} + Imported({1, 12, 1, 3})},
      {"0 passes the dialog", "tab tab type=0 enter", {Message(kBadFirstRow)}},
  };
  for (const KeysCase& c : cases) {
    Events expected = Opened("1 25 1 3") + c.after;
    expected.push_back(Result(0));
    ExpectTrace(TraceImport(ThreeValues(), {"--dialog-keys", c.keys}), expected, c.name);
  }
}

// While the dialog is up its owner, the host window, takes no input; once
// it is gone, however it went, the host window takes input again: a host
// left disabled after an import is dead to its user.
TEST_F(DialogTest, GivesTheHostWindowItsInputBackHoweverItCloses) {
  const struct {
    KeysCase keys;
    bool imported;  // a progress window was opened
  } cases[] = {
      {{"OK", "owner enter", Events{"owner disabled"} + Imported({1, 25, 1, 3})}, true},
      {{"cancel button", "owner cancel", {"owner disabled"}}, false},
      {{"escape", "owner esc", {"owner disabled"}}, false},
      {{"close box", "owner close", {"owner disabled"}}, false},
      {{"a refused entry, then cancelled by vxhost",
        "tab tab type=x enter owner",
        {Message(RangeEntryNotAWholeNumber()), "owner disabled", "dialog-left-open"}},
       false},
      {{"a range refused after OK", "tab tab type=0 enter", {Message(kBadFirstRow)}}, false},
  };
  for (const auto& c : cases) {
    Events expected =
        Opened("1 25 1 3") + c.keys.after + Events{Result(0), "host-window top-level"};
    if (c.imported)
      expected.push_back("progress-window shown-owned-by-host");
    expected.push_back("host-window enabled");
    ExpectTrace(TraceImport(ThreeValues(), {"--dialog-keys", c.keys.keys, "--report-windows"}),
                expected, c.keys.name);
  }
}

// Without --trace the worksheet is printed, and a refusal is a real message
// box, which vxhost answers as a person would.
TEST_F(DialogTest, AnswersTheDialogWhenTheWorksheetIsPrinted) {
  HostRun imported = RunHost({"import", TwoValues(), "--range", "6,7,2,2"});
  EXPECT_EQ(imported.exitCode, 0u) << imported.err;
  EXPECT_EQ(imported.out,
            "title \"Run\"\ncolumn-title 0 \"Y\"\nrow    0\n  0  5.5\n  1  6.5\nresult "
            "0x00000000\n");
  HostRun refused = RunHost({"import", TwoValues(), "--range", "1,7,1,10000000"});
  EXPECT_EQ(refused.exitCode, 0u) << refused.err;
  EXPECT_EQ(refused.out, "title (none)\nno cells\nresult 0x00000000\n");
}

// The filter's template is found although vxhost's own resources hold a
// dialog 129 too: without the filter's resource switch, vxhost's would be
// the one shown (and answered as an other-dialog).
TEST_F(DialogTest, HostHoldsATemplateOfItsOwnWithTheSameId) {
  HMODULE host = LoadLibraryExA("vxhost.exe", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(host, nullptr);
  EXPECT_NE(FindResourceA(host, MAKEINTRESOURCEA(129), MAKEINTRESOURCEA(5)), nullptr);
  FreeLibrary(host);
  ExpectTrace(TraceImport(TwoValues(), {"--cancel"}), Opened("1 7 1 2") + Events{Result(0)},
              "cancel");
}

}  // namespace
