// What loading and unloading a regular DLL on our runtime does: the order
// of its start-up, whose module state is current afterwards, and that the
// threads that used the runtime leave nothing behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_process_host.h"
#include "process.h"
#include "trace_events.h"

namespace {

std::vector<std::string> probeEvents;

}  // namespace

extern "C" __declspec(dllexport) void ProbeEvent(const char* text) {
  probeEvents.push_back(text);
}

namespace {

constexpr char kProbe[] = "afx_probe.dll";

class RegularDllStartup : public ::testing::Test {
 protected:
  void SetUp() override {
    probeEvents.clear();
    callerState_ = AfxGetModuleState();
  }
  void TearDown() override { SetEnvironmentVariableA("VX_PROBE_REFUSE", nullptr); }

  template <typename T>
  static T Export(HMODULE module, const char* name) {
    return As<T>(GetProcAddress(module, name));
  }

  AFX_MODULE_STATE* callerState_ = nullptr;
};

// The module's state exists before its application object registers in
// it, the runtime's initialisation gives both the module's own handle, and
// the loader's caller gets its own state back.
TEST_F(RegularDllStartup, LoadRegistersTheAppInTheModulesOwnStateAndGivesTheCallersBack) {
  const HMODULE module = LoadLibraryA(kProbe);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(Lines(probeEvents), Lines({"construct own=1", "init own=1 handles=1"}));
  EXPECT_EQ(AfxGetModuleState(), callerState_);

  const auto moduleState = Export<AFX_MODULE_STATE* (*)()>(module, "ProbeModuleState");
  const auto application = Export<CWinApp* (*)()>(module, "ProbeApplication");
  ASSERT_TRUE(moduleState != nullptr && application != nullptr) << kProbe << " lacks its exports";
  const AFX_MODULE_STATE* own = moduleState();
  const CWinApp* app = application();
  ASSERT_NE(own, callerState_);
  EXPECT_TRUE(own->m_bDLL);
  EXPECT_EQ(own->m_dwVersion, 0x0600u);
  EXPECT_NE(own->m_pfnAfxWndProc, nullptr);
  EXPECT_EQ(own->m_pCurrentWinApp, app);
  EXPECT_EQ(app->m_hInstance, module);
  ASSERT_NE(app->m_pszAppName, nullptr);
  EXPECT_STREQ(app->m_pszAppName, "afx_probe");
  // The module is its own resource module, linked once.
  ASSERT_NE(own->m_libraryList, nullptr);
  EXPECT_EQ(own->m_libraryList->m_hModule, module);
  EXPECT_FALSE(own->m_libraryList->m_bSystem);
  EXPECT_EQ(own->m_libraryList->m_pNextDLL, nullptr);

  probeEvents.clear();
  ASSERT_TRUE(FreeLibrary(module));
  EXPECT_EQ(Lines(probeEvents), Lines({"exit own=1", "destroy own=1"}));
  EXPECT_EQ(AfxGetModuleState(), callerState_);
}

TEST_F(RegularDllStartup, RefusedInitInstanceFailsTheLoadAndUndoesIt) {
  SetEnvironmentVariableA("VX_PROBE_REFUSE", "1");
  EXPECT_EQ(LoadLibraryA(kProbe), nullptr);
  EXPECT_EQ(GetModuleHandleA(kProbe), nullptr);
  ASSERT_GE(probeEvents.size(), 3u);
  EXPECT_EQ(Lines(Events(probeEvents.begin(), probeEvents.begin() + 3)),
            Lines({"construct own=1", "init own=1 handles=1", "exit own=1"}));
  EXPECT_EQ(probeEvents.back().rfind("destroy", 0), 0u);
  EXPECT_EQ(AfxGetModuleState(), callerState_);
}

DWORD WINAPI UseTheRuntime(LPVOID) {
  AfxLockTempMaps();
  AFX_MAINTAIN_STATE state(nullptr);
  return AfxGetModuleState() != nullptr;
}

// Each thread that used the runtime has class-library data of its own; it
// must go with the thread, and the loaded module's thread-detach work must
// not leave its state current anywhere else.
TEST_F(RegularDllStartup, ThreadsThatUsedTheRuntimeLeaveNothingBehind) {
  const HMODULE module = LoadLibraryA(kProbe);
  ASSERT_NE(module, nullptr);
  auto runThread = [] {
    const HANDLE thread = CreateThread(nullptr, 0, UseTheRuntime, nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(thread, INFINITE);
    DWORD exitCode = 0;
    GetExitCodeThread(thread, &exitCode);
    CloseHandle(thread);
    EXPECT_EQ(exitCode, 1u);
  };
  runThread();
  const SIZE_T bytesBefore = HeapBytesInUse();
  constexpr int kThreads = 50;
  for (int i = 0; i < kThreads; ++i)
    runThread();
  EXPECT_LT(HeapBytesInUse(), bytesBefore + kThreads * 8);
  EXPECT_EQ(AfxGetModuleState(), callerState_);
  ASSERT_TRUE(FreeLibrary(module));
}

}  // namespace
