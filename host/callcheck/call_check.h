// What a host of ours plans before a filter call and checks after it.
#ifndef VX_HOST_CALLCHECK_CALL_CHECK_H
#define VX_HOST_CALLCHECK_CALL_CHECK_H

#include <windows.h>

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

// What a filter call must leave as it found it, beyond its contract: the
// caller's module state and resource handle, the progress windows open,
// and every file it opened closed. Taken before the call.
class CallChecks {
 public:
  // `files`: the files the call may open; each that was not open before
  // must be closed afterwards.
  explicit CallChecks(std::vector<std::string> files);

  // After the call: one name for each thing it left changed, in this
  // order: "module-state-changed", "resource-handle-changed",
  // "file-left-open" (once a file), "progress-left-open". Empty when the
  // call gave everything back.
  std::vector<std::string> LeftChanged() const;

 private:
  std::vector<std::string> files_;
  void* moduleState_;
  HINSTANCE resourceHandle_;
  int openProgress_;
};

#endif  // VX_HOST_CALLCHECK_CALL_CHECK_H
