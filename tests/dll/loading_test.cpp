// What loading and unloading a regular DLL on our runtime does: the order
// of its start-up, whose module state is current afterwards, and that a
// loop of loads leaves nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "test_host.h"
#include "vxtxtio.h"

namespace {

std::vector<std::string> probeEvents;

}  // namespace

extern "C" __declspec(dllexport) void ProbeEvent(const char* text) {
  probeEvents.push_back(text);
}

namespace {

using Events = std::vector<std::string>;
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
  EXPECT_EQ(probeEvents, (Events{"construct own=1", "init own=1 handles=1"}));
  EXPECT_EQ(AfxGetModuleState(), callerState_);

  const AFX_MODULE_STATE* own = Export<AFX_MODULE_STATE* (*)()>(module, "ProbeModuleState")();
  const CWinApp* app = Export<CWinApp* (*)()>(module, "ProbeApplication")();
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
  EXPECT_EQ(probeEvents, (Events{"exit own=1", "destroy own=1"}));
  EXPECT_EQ(AfxGetModuleState(), callerState_);
}

TEST_F(RegularDllStartup, RefusedInitInstanceFailsTheLoadAndUndoesIt) {
  SetEnvironmentVariableA("VX_PROBE_REFUSE", "1");
  EXPECT_EQ(LoadLibraryA(kProbe), nullptr);
  EXPECT_EQ(GetModuleHandleA(kProbe), nullptr);
  ASSERT_GE(probeEvents.size(), 3u);
  EXPECT_EQ(Events(probeEvents.begin(), probeEvents.begin() + 3),
            (Events{"construct own=1", "init own=1 handles=1", "exit own=1"}));
  EXPECT_EQ(probeEvents.back().rfind("destroy", 0), 0u);
  EXPECT_EQ(AfxGetModuleState(), callerState_);
}

// Bytes in use on every heap of the process.
SIZE_T HeapBytesInUse() {
  HANDLE heaps[64];
  const DWORD count = GetProcessHeaps(64, heaps);
  SIZE_T total = 0;
  for (DWORD i = 0; i < count && i < 64; ++i) {
    PROCESS_HEAP_ENTRY entry = {};
    HeapLock(heaps[i]);
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
        total += entry.cbData;
    }
    HeapUnlock(heaps[i]);
  }
  return total;
}

DWORD HandleCount() {
  DWORD count = 0;
  GetProcessHandleCount(GetCurrentProcess(), &count);
  return count;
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

// Bytes in use after `cycles` loads and unloads of a DLL, less those before.
long LossOverCycles(const char* dll, int cycles, const std::function<void(HMODULE)>& use) {
  auto cycle = [&] {
    const HMODULE module = LoadLibraryA(dll);
    ASSERT_NE(module, nullptr) << dll;
    use(module);
    FreeLibrary(module);
  };
  for (int i = 0; i < 3; ++i)
    cycle();
  const SIZE_T before = HeapBytesInUse();
  for (int i = 0; i < cycles; ++i)
    cycle();
  return static_cast<long>(HeapBytesInUse()) - static_cast<long>(before);
}

// mingw-w64's static posix-thread runtime loses a few hundred bytes of
// winpthread's on every unload of any DLL that carries it; the filter may
// lose that much and not a byte more. The host keeps its own two libraries
// loaded, as a host does.
TEST(FilterLoad, RepeatedLoadAndUnloadLeavesNothingOfOursBehind) {
  const HMODULE sheet = LoadLibraryA("vx~sheet.dll");
  const HMODULE progress = LoadLibraryA("vx~prgrs.dll");
  ASSERT_TRUE(sheet != nullptr && progress != nullptr);
  AFX_MODULE_STATE* callerState = AfxGetModuleState();
  constexpr int kCycles = 50;

  const DWORD handlesBefore = HandleCount();
  const long filterLoss = LossOverCycles(FilterModule::kFileName, kCycles, [&](HMODULE filter) {
    EXPECT_EQ(AfxGetModuleState(), callerState);
    const auto isImportable = As<IsImportableDataProc>(GetProcAddress(filter, MAKEINTRESOURCEA(2)));
    EXPECT_EQ(isImportable(0), 1);
  });
  EXPECT_EQ(HandleCount(), handlesBefore);
  const long floorLoss = LossOverCycles("runtime_floor.dll", kCycles, [](HMODULE) {});
  EXPECT_LE(filterLoss, floorLoss);
  EXPECT_EQ(AfxGetModuleState(), callerState);

  FreeLibrary(progress);
  FreeLibrary(sheet);
}

}  // namespace
