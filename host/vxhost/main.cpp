// vxhost: our own host for the filter. It loads vx~txtio.dll, binds its
// entry points by ordinal, and runs one command (see kUsage).
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "checks.h"
#include "console.h"
#include "dialog_driver.h"
#include "filter.h"
#include "grid_window.h"
#include "host_app.h"
#include "host_window.h"
#include "options.h"
#include "sheet_printer.h"
#include "thread_windows.h"
#include "trace.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"

// The application object of the executable's module state: the filter's
// message boxes and wait cursor come to it.
HostApp theApp;

namespace {

// Output goes through a buffer that needs no heap, so that printing the
// trace neither fails under --exhaust-memory nor shows as growth under
// --repeat.
char stdoutBuffer[1 << 16];

void SetUpOutput() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::setvbuf(stdout, stdoutBuffer, _IOFBF, sizeof stdoutBuffer);
}

void PrintText(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string HexResult(LONG result) {
  char text[32];
  std::snprintf(text, sizeof text, "result 0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// The application object shows or records messages for the window that
// the filter is given; false, with the reason on stderr, when there is none.
bool AttachToHostWindow(Trace& trace, const HostWindow& window) {
  if (window.handle() == nullptr) {
    std::fprintf(stderr, "vxhost: cannot create the host window\nvxhost: %s\n",
                 window.failure().c_str());
    return false;
  }
  theApp.Attach(&trace, window.handle(), window.topLevel());
  return true;
}

// The host window of a run: a real window when there is a display, and
// every query it answers an event of the trace.
HostWindow::QueryHook TraceQueries(Trace& trace) {
  return [&trace](WPARAM wParam) {
    if (trace.Records())
      trace.Event("query " + std::to_string(static_cast<unsigned long>(wParam)));
  };
}

// --show: once the output is out, the worksheet in a window of its own,
// which takes the host window's place on the screen.
void ShowForAPerson(const HostWindow& window, SheetHandle sheet) {
  std::fflush(stdout);
  if (window.topLevel()) {
    ShowWindow(window.handle(), SW_HIDE);
    if (ShowWorksheet(sheet))
      return;
  }
  TellOfNoDisplay("--show needs a display");
}

int RunImport(const ImportOptions& options, const Filter& filter) {
  Trace trace;
  trace.ListenToLibraries();
  HostWindow window("vxhost", HostWindow::Kind::kTopLevelIfPossible, TraceQueries(trace));
  if (!AttachToHostWindow(trace, window))
    return kExitNoFilter;
  SheetHandle sheet = VxSheetCreate();
  window.SetCurrentSheet(sheet);
  if (options.reportWindows)
    trace.ReportWindows(window.handle());
  if (options.exhaustMemory)
    ExhaustAddressSpace();

  int runs = std::max(1, options.repeat);
  bool clean = true;
  LONG result = 0;
  ProcessCounters afterFirst{};
  for (int run = 1; run <= runs; ++run) {
    if (run < runs)
      trace.SetMode(Trace::Mode::kQuiet);
    else
      trace.SetMode(options.trace ? Trace::Mode::kRecord : Trace::Mode::kShow);
    PlanImportFaults(options.faults);
    CallChecks checks({options.file});
    {
      DialogDriver dialog(options.dialog, trace, !options.silent);
      result = filter.importData(0, 0, window.handle(), options.column, options.row,
                                 options.file.c_str(), 0, options.silent ? 1 : 0, 0);
    }
    clean = PrintLeftChanged(checks, trace) && clean;
    // Counting handles probes the whole handle table: only --repeat pays.
    if (run == 1 && options.repeat > 0)
      afterFirst = MeasureProcess();
  }

  if (options.trace) {
    trace.Event(HexResult(result));
  } else {
    PrintText(FormatSheet(sheet));
    PrintText(HexResult(result) + "\n");
  }
  if (options.repeat > 0) {
    ProcessCounters afterLast = MeasureProcess();
    PrintText("repeat-growth handles " + std::to_string(afterLast.handles - afterFirst.handles) +
              " memory " + std::to_string(afterLast.committedBytes - afterFirst.committedBytes) +
              "\n");
  }
  trace.PrintWindowNotes();
  if (options.show)
    ShowForAPerson(window, sheet);
  theApp.Attach(nullptr, nullptr, false);
  return clean ? kExitDone : kExitCheckFailed;
}

int RunExport(const ExportOptions& options, const Filter& filter) {
  Trace trace;
  trace.ListenToLibraries();
  trace.SetMode(options.trace ? Trace::Mode::kRecord : Trace::Mode::kShow);
  HostWindow window("vxhost", HostWindow::Kind::kTopLevelIfPossible, TraceQueries(trace));
  if (!AttachToHostWindow(trace, window))
    return kExitNoFilter;
  SheetHandle sheet = VxSheetCreate();
  char error[1024];
  if (VxSheetLoadFile(sheet, options.sheetFile.c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "vxhost: %s\n", error);
    return kExitUsage;
  }
  window.SetCurrentSheet(sheet);
  HWND hostWindow = options.badWindow ? StaleWindowHandle() : window.handle();

  CallChecks checks({options.out});
  SHORT result = filter.exportData(options.hostValue1, options.hostValue2, hostWindow,
                                   options.nullSheet ? 0 : sheet, options.column1, options.row1,
                                   options.column2, options.row2, options.out.c_str(), 0, 0, 0, 0);
  bool clean = PrintLeftChanged(checks, trace);
  std::string line = "result " + std::to_string(result);
  if (options.trace)
    trace.Event(line);
  else
    PrintText(line + "\n");
  if (options.show)
    ShowForAPerson(window, sheet);
  theApp.Attach(nullptr, nullptr, false);
  return clean ? kExitDone : kExitCheckFailed;
}

int RunExports(const Filter& filter) {
  for (int i = 0; i < 5; ++i) {
    PrintText(std::to_string(kFilterExports[i].ordinal) + " " + filter.NamesFound()[i] + "\n");
  }
  PrintText("_IsImportableData(0) = " + std::to_string(filter.isImportableData(0)) + "\n");
  PrintText("_IsImportablePage(0) = " + std::to_string(filter.isImportablePage(0)) + "\n");
  return kExitDone;
}

int Run(const Options& options) {
  if (options.command == Options::Command::kHelp) {
    PrintText(kUsage);
    return kExitDone;
  }
  AfxWinInit(GetModuleHandleA(nullptr), nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  Filter filter;
  std::string error;
  if (!filter.Load(error)) {
    std::fprintf(stderr, "vxhost: %s\n", error.c_str());
    return kExitNoFilter;
  }
  switch (options.command) {
    case Options::Command::kImport:
      return RunImport(options.import, filter);
    case Options::Command::kExport:
      return RunExport(options.exportOptions, filter);
    default:
      return RunExports(filter);
  }
}

}  // namespace

int main(int argc, char** argv) {
  SetUpOutput();
  std::vector<std::string> args(argv, argv + argc);
  Options options;
  std::string error;
  int status;
  if (!ParseOptions(args, options, error)) {
    std::fprintf(stderr, "vxhost: %s\nTry 'vxhost --help'.\n", error.c_str());
    status = kExitUsage;
  } else {
    status = Run(options);
  }
  std::fflush(stdout);
  return status;
}
