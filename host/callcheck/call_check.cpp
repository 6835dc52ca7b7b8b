/*
 * Plans an import's faults in the host libraries, and compares the process before and after a
 * filter call. CallChecks records the state when constructed, and LeftChanged reads it again and
 * names each difference.
 */
#include "call_check.h"

#include <utility>

#include "vxafx.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"

void PlanImportFaults(const ImportFaults& faults) {
  // The counts restart before any fault is planned, so that call 1 is the coming import's first.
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
  // Share mode 0 asks for sole use, so another open handle makes this fail. OPEN_EXISTING keeps
  // the probe from creating a missing file, which counts as not held.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

CallChecks::CallChecks(std::vector<std::string> files)
    : moduleState_(AfxGetModuleState()),
      resourceHandle_(AfxGetModuleState()->m_hCurrentResourceHandle),
      openProgress_(VxProgressOpenCount()) {
  // A file some other handle holds already is not the call's to close.
  for (std::string& file : files) {
    if (!FileHeldOpen(file))
      files_.push_back(std::move(file));
  }
}

std::vector<std::string> CallChecks::LeftChanged() const {
  std::vector<std::string> changed;
  if (AfxGetModuleState() != moduleState_)
    changed.push_back("module-state-changed");
  if (AfxGetModuleState()->m_hCurrentResourceHandle != resourceHandle_)
    changed.push_back("resource-handle-changed");
  for (const std::string& file : files_) {
    if (FileHeldOpen(file))
      changed.push_back("file-left-open");
  }
  if (VxProgressOpenCount() != openProgress_)
    changed.push_back("progress-left-open");
  return changed;
}
