// Loading and unloading the filter as a host does, many times over: it
// leaves nothing of its own behind, measured against the least DLL with the
// same statically linked C++ runtime.
#include <gtest/gtest.h>

#include <functional>

#include "in_process_host.h"
#include "process.h"
#include "vxtxtio.h"

namespace {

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
    ASSERT_NE(isImportable, nullptr) << "no ordinal 2";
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
