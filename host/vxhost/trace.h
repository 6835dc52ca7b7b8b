// The trace: one event a line on standard output, in the order the calls
// happened. The host window, the application object and the two host
// libraries all report here, so their events interleave as they occurred.
#ifndef VX_HOST_VXHOST_TRACE_H
#define VX_HOST_VXHOST_TRACE_H

#include <string>
#include <vector>

#include "vxprgrsctl.h"
#include "vxsheetctl.h"

class Trace {
 public:
  enum class Mode {
    kShow,    // no trace: message boxes are shown
    kRecord,  // events are printed, message boxes recorded instead of shown
    kQuiet,   // events and message boxes are dropped (the runs before the
              // last of --repeat)
  };
  void SetMode(Mode mode);
  Mode mode() const { return mode_; }
  // Whether events are printed: nothing need be composed for one otherwise.
  bool Records() const { return mode_ == Mode::kRecord; }

  void Event(const std::string& line);
  // Printed whatever the setting (what a check of the host found wrong, notes).
  void Print(const std::string& line);

  // Notes, for --report-windows, whether the host window is top-level,
  // whether each progress window was shown owned by it and whether the host
  // window takes input after the call; printed at the end.
  void ReportWindows(HWND hostWindow);
  void PrintWindowNotes();

  // Installs the sinks of both host libraries; they report to this trace.
  // The worksheet library is heard only while events are printed: it makes
  // millions of calls in a large import or export, and each report costs.
  void ListenToLibraries();

 private:
  static void OnSheetEvent(const VxSheetEvent* event, void* context);
  static void OnProgressEvent(const VxProgressEvent* event, void* context);

  void NoteProgressWindow(HWND window);
  void ListenToSheet();

  Mode mode_ = Mode::kShow;
  bool listening_ = false;
  bool reportWindows_ = false;
  HWND hostWindow_ = nullptr;
  std::vector<std::string> windowNotes_;
};

// The stored double as the trace spells it: %.17g, exact for every double.
std::string TraceNumber(double number);
// An escaped text: between double quotes, with \n, \t, \r, \", \\ and \xHH.
std::string TraceText(const char* text);

#endif  // VX_HOST_VXHOST_TRACE_H
