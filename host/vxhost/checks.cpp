#include "checks.h"

#include <cstdlib>
#include <utility>

#include "vxafx.h"
#include "vxprgrsctl.h"

CallChecks::CallChecks(std::vector<std::string> files)
    : files_(std::move(files)),
      moduleState_(AfxGetModuleState()),
      resourceHandle_(AfxGetModuleState()->m_hCurrentResourceHandle),
      openProgress_(VxProgressOpenCount()) {}

bool CallChecks::Verify(Trace& trace) const {
  bool clean = true;
  auto problem = [&](const std::string& event) {
    trace.Print(event);
    clean = false;
  };
  if (AfxGetModuleState() != moduleState_)
    problem("module-state-changed");
  if (AfxGetModuleState()->m_hCurrentResourceHandle != resourceHandle_)
    problem("resource-handle-changed");
  for (const std::string& file : files_) {
    if (FileIsOpen(file))
      problem("file-left-open");
  }
  if (VxProgressOpenCount() != openProgress_)
    problem("progress-left-open");
  return clean;
}

bool FileIsOpen(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

void ExhaustAddressSpace() {
  // Free blocks inside the heap's own segments serve small allocations
  // without new address space; large ones need address space of their own.
  constexpr std::size_t kHeapCushion = 8u << 20;
  constexpr std::size_t kSmallBlock = 4000;
  std::size_t count = kHeapCushion / kSmallBlock;
  void** cushion = static_cast<void**>(std::malloc(count * sizeof(void*)));
  if (cushion != nullptr) {
    for (std::size_t i = 0; i < count; ++i)
      cushion[i] = std::malloc(kSmallBlock);
  }
  // Reserved, never committed and never released: the process's address
  // space is used up until it ends.
  for (SIZE_T size = 256u << 20; size >= 64u << 10; size /= 2) {
    while (VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
    }
  }
  if (cushion != nullptr) {
    for (std::size_t i = 0; i < count; ++i)
      std::free(cushion[i]);
    std::free(cushion);
  }
}

namespace {

// Counted by asking about every handle value in use in a small process;
// the system's own count is not kept by every Windows implementation.
long CountHandles() {
  long count = 0;
  DWORD flags;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
      ++count;
  }
  return count;
}

long long CommittedPrivateBytes() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* address = nullptr;
  while (VirtualQuery(address, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE)
      total += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= address)
      break;
    address = next;
  }
  return total;
}

}  // namespace

ProcessCounters MeasureProcess() {
  return {CountHandles(), CommittedPrivateBytes()};
}
