#include "checks.h"

#include <cstdlib>
#include <string>
#include <vector>

bool PrintLeftChanged(const CallChecks& checks, Trace& trace) {
  const std::vector<std::string> changed = checks.LeftChanged();
  for (const std::string& event : changed)
    trace.Print(event);
  return changed.empty();
}

namespace {

// Blocks allocated before the address space is used up, of which every
// other one is freed afterwards: the holes serve later allocations up to
// their size, and no two of them join into a larger free block.
struct Cushion {
  std::size_t blockSize;
  std::size_t count;
  void* blocks[2048];
};

void Allocate(Cushion& cushion) {
  for (std::size_t i = 0; i < cushion.count; ++i)
    cushion.blocks[i] = std::malloc(cushion.blockSize);
}

void FreeEveryOther(Cushion& cushion) {
  for (std::size_t i = 0; i < cushion.count; i += 2)
    std::free(cushion.blocks[i]);
}

}  // namespace

void ExhaustAddressSpace() {
  // Small blocks for texts and records, medium ones for stream buffers and
  // worksheet pages: 2 MB and 4 MB of holes.
  static Cushion small{2000, 2048, {}};
  static Cushion medium{256u << 10, 32, {}};
  Allocate(small);
  Allocate(medium);
  // Reserved, never committed and never released: the address space stays
  // used up until the process ends.
  for (SIZE_T size = 256u << 20; size >= 64u << 10; size /= 2) {
    while (VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS) != nullptr) {
    }
  }
  FreeEveryOther(small);
  FreeEveryOther(medium);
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
