// vxhost's command line. Tests and users script against it, so it is fixed:
// see kUsage for every form and exit status.
#ifndef VX_HOST_VXHOST_OPTIONS_H
#define VX_HOST_VXHOST_OPTIONS_H

#include <string>
#include <vector>

#include "call_check.h"
#include "dialog_driver.h"

// Exit statuses.
enum ExitStatus {
  kExitDone = 0,         // the call was made (whatever the filter answered)
  kExitUsage = 1,        // bad command line or worksheet file
  kExitNoFilter = 2,     // the filter or one of its five exports is missing
  kExitCheckFailed = 3,  // a check after the call found something left wrong
};

extern const char kUsage[];

struct ImportOptions {
  std::string file;
  bool silent = false;
  DialogAnswer dialog;
  int column = 0, row = 0;
  ImportFaults faults;
  bool trace = false;
  bool exhaustMemory = false;
  int repeat = 0;  // 0: once, without the growth line
  bool reportWindows = false;
  bool show = false;  // the worksheet in a window afterwards, until closed
  bool time = false;  // how long each _ImportData call took, on standard error
};

struct ExportOptions {
  std::string sheetFile;
  std::string out;
  int column1 = 0, row1 = 0, column2 = 0, row2 = 0;
  bool trace = false;
  // Extensions for the export's argument checks.
  unsigned long hostValue1 = 1, hostValue2 = 1;
  bool nullSheet = false;
  bool badWindow = false;
  bool show = false;  // the worksheet in a window afterwards, until closed
  bool time = false;  // how long the _ExportData call took, on standard error
};

struct Options {
  enum class Command { kHelp, kImport, kExport, kExports };
  Command command = Command::kHelp;
  ImportOptions import;
  ExportOptions exportOptions;
};

// False with the reason in `error` when the command line is not valid.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error);

#endif  // VX_HOST_VXHOST_OPTIONS_H
