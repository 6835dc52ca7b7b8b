// What a host of ours plans before a filter call and checks after it.
#ifndef VX_HOST_CALLCHECK_CALL_CHECK_H
#define VX_HOST_CALLCHECK_CALL_CHECK_H

#include <string>
#include <vector>

// The faults planned for one import, as vxhost's options name them.
struct ImportFaults {
  std::vector<int> failingPuts;  // --fail-put: these SheetPutCell calls (from 1) fail
  int stopAtUpdate = 0;          // --stop-at-update: this ProgressUpdate (from 1) asks to stop
  bool noProgress = false;       // --no-progress: ProgressOpen returns null
};

// Starts the host libraries' call counts afresh and plans `faults` in them.
void PlanImportFaults(const ImportFaults& faults);

// True when some handle still has the file open (an exclusive open fails
// with a sharing violation).
bool FileHeldOpen(const std::string& path);

#endif  // VX_HOST_CALLCHECK_CALL_CHECK_H
