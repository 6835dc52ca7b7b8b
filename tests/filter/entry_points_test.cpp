// The five entry points called as the host calls them: through the
// loader, with stdcall, on inputs whose answers need no worksheet.
#include <gtest/gtest.h>

#include "expected_messages.h"
#include "files.h"
#include "in_process_host.h"
#include "stdcall_probe.h"
#include "vxtxtio.h"

namespace {

enum Ordinal : WORD {
  kIsImportableData = 2,
  kImportData = 3,
  kIsImportablePage = 4,
  kImportPage = 5,
  kExportData = 6,
};

class EntryPoints : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(filter_.handle(), nullptr);
    ASSERT_NE(host_.handle(), nullptr) << "CreateWindowEx error " << GetLastError();
    TheTestApp().Clear();
  }

  ProbedCall Call(WORD ordinal, const std::vector<DWORD>& arguments) {
    const FARPROC function = filter_.ByOrdinal(ordinal);
    EXPECT_NE(function, nullptr) << "ordinal " << ordinal;
    return function ? CallStdcall(function, arguments) : ProbedCall{0, 0};
  }

  static DWORD Arg(const void* pointer) { return reinterpret_cast<DWORD>(pointer); }
  static DWORD Arg(HWND window) { return reinterpret_cast<DWORD>(window); }

  std::vector<DWORD> ImportArguments(const char* path, int silent) const {
    return {0, 0, Arg(host_.handle()), 0, 0, Arg(path), 0, static_cast<DWORD>(silent), 0};
  }

  FilterModule filter_;
  RecordingHostWindow host_;
  const std::vector<RecordedMessage>& messages_ = TheTestApp().messages;
};

TEST_F(EntryPoints, CapabilitiesAnswerTheSameForAnyArgument) {
  for (DWORD argument : {0x0u, 0x1u, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(argument);
    EXPECT_EQ(Call(kIsImportableData, {argument}).result, 1u);
    EXPECT_EQ(Call(kIsImportablePage, {argument}).result, 0u);
  }
  EXPECT_TRUE(messages_.empty());
}

// Every argument is the host window, a path-like text or garbage: none is
// read, so nothing is queried, shown or switched.
TEST_F(EntryPoints, ImportPageReturnsZeroAndTouchesNothing) {
  const ResourcesOf caller(kCallerResources);
  const ScratchFolder scratch;
  const std::string file = scratch.Write("run.dat", "\"Run\"\n1 2\n");
  const DWORD window = Arg(host_.handle());
  const DWORD path = Arg(file.c_str());
  EXPECT_EQ(Call(kImportPage, {window, path, window, 1, 1, path, 0, 1, window}).result, 0u);
  EXPECT_EQ(Call(kImportPage, std::vector<DWORD>(9, 0xFFFFFFFFu)).result, 0u);
  EXPECT_TRUE(host_.queries.empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(TheTestApp().waitCursor.empty());
  EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
  EXPECT_TRUE(RemoveFile(file)) << "still open: " << file;
}

// A callee that removed more or less than its own arguments would leave
// the host's stack off by that many bytes. The argument counts are the
// host's: 1, 9 and 13.
TEST_F(EntryPoints, EachRemovesExactlyItsArgumentsFromTheStack) {
  const char* missing = "C:\\no such folder\\none.dat";
  const char* out = "C:\\no such folder\\out.dat";
  struct Case {
    const char* name;
    WORD ordinal;
    std::vector<DWORD> arguments;
  } cases[] = {
      {"_IsImportableData", kIsImportableData, {7}},
      {"_IsImportablePage", kIsImportablePage, {7}},
      {"_ImportPage", kImportPage, std::vector<DWORD>(9, 7)},
      {"_ImportData", kImportData, ImportArguments(missing, 1)},
      {"_ExportData",
       kExportData,
       {1, 1, Arg(host_.handle()), 1, 0, 0, 0, 5, Arg(out), 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Call(c.ordinal, c.arguments).bytesLeft, 0);
  }
}

// The import makes the filter's own resources current for the call only:
// the message is shown while they are, and the caller's handle is back
// afterwards. Both queries go out first, with the filter's handle current
// too, which is the module's own instance handle (its application object's
// m_hInstance) and not the caller's.
TEST_F(EntryPoints, ImportSwitchesResourcesForTheCallAndRestoresThemOnFailure) {
  const ScratchFolder scratch;
  const std::string notInFormat = scratch.Write("notinformat.dat", "Run 1\n1 2\n");
  const std::string empty = scratch.Write("empty.dat", "");
  const std::string titlesOnly = scratch.Write("titlesonly.dat", "\"Run\"\n\"X\"\n\"Y\"\n");
  const std::string missing = empty + ".missing";
  struct Case {
    const char* name;
    std::string path;
    LONG result;
    std::string message;
  } cases[] = {
      {"missing", missing, FLT_E_BADFILE, ImportNotOpened(missing)},
      {"not in the format", notInFormat, FLT_E_BADFILE, ImportNotInFormat(notInFormat)},
      {"empty", empty, FLT_E_NODATA, ImportNoData(empty)},
      {"titles only", titlesOnly, FLT_E_NODATA, ImportNoData(titlesOnly)},
  };
  const HINSTANCE own = filter_.handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TheTestApp().Clear();
    host_.queries.clear();
    host_.resourceHandles.clear();
    const ResourcesOf caller(kCallerResources);
    const CWinApp* app = AfxGetApp();
    EXPECT_EQ(static_cast<LONG>(Call(kImportData, ImportArguments(c.path.c_str(), 1)).result),
              c.result);
    EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
    EXPECT_EQ(AfxGetApp(), app);
    EXPECT_EQ(host_.queries, (std::vector<WPARAM>{HOSTQUERY_CURRENT_SHEET, HOSTQUERY_SECOND}));
    EXPECT_EQ(host_.resourceHandles, (std::vector<HINSTANCE>{own, own}));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, c.message);
    EXPECT_EQ(messages_[0].type, static_cast<UINT>(MB_ICONSTOP));
    EXPECT_EQ(messages_[0].help, 0u);
    EXPECT_EQ(messages_[0].resourceHandle, own);
  }
  for (const std::string& file : {notInFormat, empty, titlesOnly})
    EXPECT_TRUE(RemoveFile(file)) << "still open: " << file;
}

// No path at all: the import cannot open it and says so with an empty
// path; the export refuses it silently. Neither reads through the null.
TEST_F(EntryPoints, NullPathsAreHandled) {
  const ResourcesOf caller(kCallerResources);
  EXPECT_EQ(static_cast<LONG>(Call(kImportData, ImportArguments(nullptr, 1)).result),
            FLT_E_BADFILE);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].text, ImportNotOpened(""));
  EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
  TheTestApp().Clear();
  const DWORD window = Arg(host_.handle());
  EXPECT_EQ(Call(kExportData, {1, 1, window, 1, 0, 0, 1, 5, 0, 0, 0, 0, 0}).result & 0xFFFF, 1u);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(TheTestApp().waitCursor.empty());
}

// Without a dialog to show, a non-silent import ends as if it was
// cancelled: no message, result 0, the caller's handle back.
TEST_F(EntryPoints, ImportThatShowsNoDialogEndsQuietlyWithItsResourcesBack) {
  const ResourcesOf caller(kCallerResources);
  const ScratchFolder scratch;
  const std::string file = scratch.Write("run.dat", "\"Run\"\n\"X\"\n\"Y\"\n1 2\n3 4\n");
  EXPECT_EQ(Call(kImportData, ImportArguments(file.c_str(), 0)).result, 0u);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
  EXPECT_TRUE(RemoveFile(file)) << "still open: " << file;
}

// The export loads no resource of its own, so it switches nothing, not
// even while its message is up.
TEST_F(EntryPoints, ExportLeavesTheResourceHandleAlone) {
  const ResourcesOf caller(kCallerResources);
  const DWORD window = Arg(host_.handle());
  const DWORD path = Arg("C:\\no such folder\\out.dat");
  // One column wide: the width message.
  EXPECT_EQ(Call(kExportData, {1, 1, window, 1, 0, 0, 0, 5, path, 0, 0, 0, 0}).result & 0xFFFF, 1u);
  // No host value: refused without a word.
  EXPECT_EQ(Call(kExportData, {0, 1, window, 1, 0, 0, 1, 5, path, 0, 0, 0, 0}).result & 0xFFFF, 1u);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].resourceHandle, kCallerResources);
  EXPECT_EQ(AfxGetResourceHandle(), kCallerResources);
}

}  // namespace
