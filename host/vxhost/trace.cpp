/*
 * Prints what the host libraries report as lines on standard output. ListenToLibraries installs
 * two static callbacks that get this Trace back through their context pointer, compose a line and
 * pass it to Event, which drops it unless the mode is kRecord. Window notes take another path:
 * they are gathered in whatever mode while progress windows open, and PrintWindowNotes prints them
 * later.
 */
#include "trace.h"

#include <cstdio>
#include <cstring>

#include "escape.h"

// The worksheet sink depends on the mode, so it is set anew here. Before ListenToLibraries this
// just stores the mode.
void Trace::SetMode(Mode mode) {
  mode_ = mode;
  ListenToSheet();
}

void Trace::Event(const std::string& line) {
  if (Records())
    Print(line);
}

void Trace::Print(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
}

// Must be called before the import for its progress windows to be noted; the handle is what their
// owner is compared with.
void Trace::ReportWindows(HWND hostWindow) {
  reportWindows_ = true;
  hostWindow_ = hostWindow;
}

// Called while the progress is being opened, since visibility and owner are to be read at that
// moment. The note is stored, not printed, to keep it out of the event lines. The null test comes
// first because the other two need a window.
void Trace::NoteProgressWindow(HWND window) {
  if (!reportWindows_)
    return;
  if (window == nullptr)
    windowNotes_.push_back("progress-window none");
  else if (!IsWindowVisible(window))
    windowNotes_.push_back("progress-window hidden");
  else if (GetWindow(window, GW_OWNER) != hostWindow_)
    windowNotes_.push_back("progress-window not-owned-by-host");
  else
    windowNotes_.push_back("progress-window shown-owned-by-host");
}

void Trace::PrintWindowNotes() {
  if (!reportWindows_)
    return;
  // The parent of a top-level window is the desktop window; a message-only window has a different
  // parent.
  bool topLevel = GetAncestor(hostWindow_, GA_PARENT) == GetDesktopWindow();
  Print(topLevel ? "host-window top-level" : "host-window message-only");
  for (const std::string& note : windowNotes_)
    Print(note);
  // Emptied so that a second call does not repeat these notes.
  windowNotes_.clear();
  // A modal dialog that did not give the input back leaves the host dead.
  Print(IsWindowEnabled(hostWindow_) ? "host-window enabled" : "host-window disabled");
}

void Trace::ListenToLibraries() {
  listening_ = true;
  // Both sinks keep a pointer to this object, so it must stay in place as long as the libraries
  // can report. The progress sink stays installed in every mode because the window notes need it.
  VxProgressSetEventSink(&Trace::OnProgressEvent, this);
  ListenToSheet();
}

void Trace::ListenToSheet() {
  // Outside kRecord a null sink is set, which spares the cost of a report for each worksheet call.
  if (listening_)
    VxSheetSetEventSink(Records() ? &Trace::OnSheetEvent : nullptr, this);
}

std::string TraceNumber(double number) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", number);
  return text;
}

std::string TraceText(const char* text) {
  // A null text and an empty one look the same in the trace.
  return EscapeString(text != nullptr ? text : "");
}

namespace {

// What a put stored: its number, or, for a record that is not a number
// (only a faulty caller stores one), its type code.
std::string StoredValue(const CellValue& cell) {
  unsigned code = CellTypeCode(cell);
  if (code != CELL_TYPE_NUMBER)
    return "code:" + std::to_string(code);
  double number;
  static_assert(sizeof number <= sizeof cell.bytes, "a record holds a double");
  std::memcpy(&number, cell.bytes, sizeof number);
  return TraceNumber(number);
}

}  // namespace

// The export side's fetches are not part of the trace: an export shows
// only its wait cursor, its messages and its result.
void Trace::OnSheetEvent(const VxSheetEvent* event, void* context) {
  Trace& trace = *static_cast<Trace*>(context);
  // Leaves before any text is composed; Event would drop the line anyway, but only after the work
  // was done.
  if (!trace.Records())
    return;
  auto at = [event] { return std::to_string(event->column) + " " + std::to_string(event->row); };
  switch (event->call) {
    case VXSHEET_SET_TITLE:
      trace.Event("title " + TraceText(event->text));
      break;
    case VXSHEET_SET_COLUMN_TITLE:
      trace.Event("column-title " + std::to_string(event->column) + " " + TraceText(event->text));
      break;
    case VXSHEET_PUT_CELL:
      // A failed put shows its place alone, without a value.
      if (event->failed)
        trace.Event("put-failed " + at());
      else
        trace.Event("put " + at() + " " + StoredValue(event->cell));
      break;
    default:
      break;
  }
}

void Trace::OnProgressEvent(const VxProgressEvent* event, void* context) {
  Trace& trace = *static_cast<Trace*>(context);
  switch (event->call) {
    case VXPROGRESS_OPEN:
      // A refused open, as with --no-progress, leaves neither an event nor a window note;
      // "progress-window none" is for a progress that opened without a window.
      if (event->progress == nullptr)
        break;
      trace.Event("progress-open");
      trace.NoteProgressWindow(event->window);
      break;
    case VXPROGRESS_UPDATE:
      // Updates are tested here first so that their text is not escaped for nothing.
      if (trace.Records())
        trace.Event("progress " + std::to_string(event->percent) + " " + TraceText(event->text));
      break;
    case VXPROGRESS_CLOSE:
      trace.Event("progress-close");
      break;
  }
}
