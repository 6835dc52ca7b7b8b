/*
 * Restarts both host libraries' counts before planning faults in them, and probes a file by trying
 * to open it with no sharing.
 */
#include "call_check.h"

#include <windows.h>

#include "vxprgrsctl.h"
#include "vxsheetctl.h"

void PlanImportFaults(const ImportFaults& faults) {
  VxSheetResetCalls();
  for (int n : faults.failingPuts)
    VxSheetFailPut(n);
  VxProgressReset();
  if (faults.noProgress)
    VxProgressFailOpen();
  if (faults.stopAtUpdate > 0)
    VxProgressStopAtUpdate(faults.stopAtUpdate);
}

bool FileHeldOpen(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  // A missing file or denied access fails the open too, but does not count as held.
  return GetLastError() == ERROR_SHARING_VIOLATION;
}
