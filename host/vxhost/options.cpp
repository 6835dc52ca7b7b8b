#include "options.h"

#include <charconv>
#include <climits>

const char kUsage[] =
    R"USAGE(usage: vxhost import FILE [--silent | --range FR,LR,FC,LC | --cancel] [--at COLUMN,ROW]
                    [--fail-put N[,N...]] [--stop-at-update K] [--no-progress] [--trace]
                    [--exhaust-memory] [--repeat N] [--report-windows]
                    [--dialog-keys "STEP ..."]
       vxhost export SHEET OUT --block C1,R1,C2,R2 [--trace]
                    [--host-values V1,V2] [--null-sheet] [--bad-window]
       vxhost exports
       vxhost --help

vxhost is a host for vx~txtio.dll, the Varlomet filter beside it: it loads
the filter, binds its five entry points by ordinal (checking their names),
gives it a host window and a worksheet, calls it and prints what happened.

import   _ImportData(0, 0, hostWindow, COLUMN, ROW, FILE, 0, silent, 0) into
         an empty worksheet. --at sets COLUMN,ROW (default 0,0). Without
         --silent the filter shows its range dialog: --range answers it with
         those four values and OK, --cancel with Cancel, --dialog-keys with
         its steps (below); with none of them a person answers it.
           --fail-put N,...    the N-th SheetPutCell call (from 1) fails
           --stop-at-update K  the K-th ProgressUpdate asks to stop
           --no-progress       ProgressOpen returns null
export   loads the worksheet file SHEET and calls _ExportData(1, 1,
         hostWindow, sheet, C1, R1, C2, R2, OUT, 0, 0, 0, 0).
exports  prints "ORDINAL NAME" for the five exports found by ordinal, then
         the answers of _IsImportableData(0) and _IsImportablePage(0).

Output. Without --trace, import prints the worksheet: "title S" (or
"title (none)"), one "column-title C S" line per titled column, then a
table of the cells (a header line "row" and the column numbers, then a
line per worksheet row; "-" for an empty cell; of more than 20 rows the
first 10 and last 5, with a line "... N rows left out"; "no cells" when
there are none); then "result 0xXXXXXXXX". Export prints "result N".
Message boxes are shown, or, without a display, printed to standard error.
With --trace both print one event a line, in the order the calls happened,
and nothing else: query W, message S, dialog FR LR FC LC, title S,
column-title C S, put C R V (V by %.17g), put-failed C R, progress-open,
progress P S, progress-close, wait-begin, wait-end, help N, focus NAME,
dialog-left-open, other-dialog S, and last "result 0xXXXXXXXX" (import) or
"result N" (export). S is an escaped text between double quotes
(\n \t \r \" \\ \xHH). Lines end in a line feed.
The dialog event gives the texts of the four edits (First Row, Last Row,
First Column, Last Column) as the dialog opened; help N is the help context
that F1 in the dialog asked for.

The range dialog, under a display. vxhost answers it through its window,
like a person: --range sets the four edits and presses OK, --cancel presses
Cancel, --dialog-keys takes its steps one after the other, each once the
dialog has handled the one before. When the answer is over and the dialog
is still open (an entry was refused), vxhost records "dialog-left-open" and
presses Cancel. While it answers, vxhost closes every other dialog window
of the import (a message box that a run without --trace shows, or a dialog
that is not the filter's), recording "other-dialog S" with its caption.
Without a display the dialog cannot open: no dialog event, result 0.
  --dialog-keys "STEP ..."  steps separated by blanks:
      tab, enter, esc, f1  that key, pressed where the focus is
      type=TEXT            selects the focused edit's text and types TEXT
                           in its place (TEXT may be empty; no blanks)
      ok, cancel           presses that button
      close                the dialog's close box
      focus                records "focus NAME": ok, cancel, first-row,
                           last-row, first-col, last-col (an edit adds its
                           selection "START-END"), dialog, other or none
      signal=PATH          creates the file PATH (the dialog is up)
      await=PATH           waits until the file PATH exists
vxhost's own resources hold a dialog template 129 of their own (caption
"vxhost template 129"); the filter must show its own.

Worksheet file (SHEET), one statement a line; # comments, empty lines:
  title TEXT | column-title COL TEXT | number COL ROW VALUE |
  text COL ROW CODE TEXT (CODE 1-15 or 32) | code COL ROW CODE (0-255) |
  resolve COL ROW (number VALUE | text CODE TEXT | code CODE) | fail COL ROW
TEXT is the rest of the line after one blank, with the escapes above. Cells
no statement sets are blank (type code 18). A malformed statement is an
error naming its line.

Extensions for testing; each prints only when something is wrong, except
where said:
  After every call vxhost checks that the caller's module state and resource
  handle are unchanged, that FILE (or OUT) is not left open and that no
  progress is left open; else it prints module-state-changed,
  resource-handle-changed, file-left-open or progress-left-open and exits
  with status 3.
  --exhaust-memory  reserves the free address space before the import,
                    leaving room for small allocations only: an allocation of
                    1 MB or more fails.
  --repeat N        runs the import N times in one process, printing the
                    output of the last run only, then the line
                    "repeat-growth handles H memory B": how much the handle
                    count and the committed private memory (bytes) grew from
                    the end of the first run to the end of the last.
  --report-windows  after the output, "host-window top-level" or
                    "host-window message-only", and for each opened progress
                    "progress-window shown-owned-by-host" (or none, hidden,
                    not-owned-by-host).
  --host-values V1,V2, --null-sheet, --bad-window
                    pass those first two arguments, a null sheet, or a
                    window handle that is no window to _ExportData.

Exit status: 0 the call was made and printed (whatever the filter returned);
1 bad command line or worksheet file; 2 the filter or one of its exports is
missing or misnamed; 3 a check after the call failed.
)USAGE";

namespace {

struct Parser {
  const std::vector<std::string>& args;
  std::size_t next = 1;
  std::string error;

  bool Fail(const std::string& reason) {
    error = reason;
    return false;
  }

  bool Value(const std::string& option, std::string& value) {
    if (next >= args.size())
      return Fail(option + " needs a value");
    value = args[next++];
    return true;
  }
};

bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
         value <= high;
}

// Exactly `count` integers separated by commas (any count when 0).
bool ParseList(const std::string& text, std::size_t count, long long low, long long high,
               std::vector<long long>& values) {
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = text.find(',', start);
    long long value;
    if (!ParseInteger(text.substr(start, comma - start), low, high, value))
      return false;
    values.push_back(value);
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  return count == 0 || values.size() == count;
}

bool ParseImport(Parser& parser, ImportOptions& options) {
  std::vector<std::string> positional;
  int dialogChoices = 0;
  bool keys = false;
  while (parser.next < parser.args.size()) {
    std::string arg = parser.args[parser.next++];
    std::string value;
    std::vector<long long> numbers;
    if (arg == "--silent") {
      options.silent = true;
      ++dialogChoices;
    } else if (arg == "--cancel") {
      options.dialog.kind = DialogAnswer::Kind::kCancel;
      ++dialogChoices;
    } else if (arg == "--range") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 4, 0, UINT_MAX, numbers))
        return parser.Fail("--range needs FIRSTROW,LASTROW,FIRSTCOL,LASTCOL, not " + value);
      options.dialog = {DialogAnswer::Kind::kRange,        static_cast<unsigned>(numbers[0]),
                        static_cast<unsigned>(numbers[1]), static_cast<unsigned>(numbers[2]),
                        static_cast<unsigned>(numbers[3]), {}};
      ++dialogChoices;
    } else if (arg == "--dialog-keys") {
      if (!parser.Value(arg, value))
        return false;
      std::string bad;
      options.dialog = {DialogAnswer::Kind::kKeys, 0, 0, 0, 0, {}};
      if (!ParseDialogKeys(value, options.dialog.steps, bad))
        return parser.Fail("--dialog-keys: no such step " + bad);
      ++dialogChoices;
      keys = true;
    } else if (arg == "--at") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 2, INT_MIN, INT_MAX, numbers))
        return parser.Fail("--at needs COLUMN,ROW, not " + value);
      options.column = static_cast<int>(numbers[0]);
      options.row = static_cast<int>(numbers[1]);
    } else if (arg == "--fail-put") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 0, 1, INT_MAX, numbers))
        return parser.Fail("--fail-put needs call numbers from 1, not " + value);
      options.failingPuts.insert(options.failingPuts.end(), numbers.begin(), numbers.end());
    } else if (arg == "--stop-at-update" || arg == "--repeat") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 1, 1, INT_MAX, numbers))
        return parser.Fail(arg + " needs a number from 1, not " + value);
      (arg == "--repeat" ? options.repeat : options.stopAtUpdate) = static_cast<int>(numbers[0]);
    } else if (arg == "--no-progress") {
      options.noProgress = true;
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--exhaust-memory") {
      options.exhaustMemory = true;
    } else if (arg == "--report-windows") {
      options.reportWindows = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return parser.Fail("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (dialogChoices > 1 && keys)
    return parser.Fail("--dialog-keys, --silent, --range and --cancel exclude each other");
  if (dialogChoices > 1)
    return parser.Fail("--silent, --range and --cancel exclude each other");
  if (positional.size() != 1)
    return parser.Fail("import needs exactly one FILE");
  options.file = positional[0];
  return true;
}

bool ParseExport(Parser& parser, ExportOptions& options) {
  std::vector<std::string> positional;
  bool haveBlock = false;
  while (parser.next < parser.args.size()) {
    std::string arg = parser.args[parser.next++];
    std::string value;
    std::vector<long long> numbers;
    if (arg == "--block") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 4, INT_MIN, INT_MAX, numbers))
        return parser.Fail("--block needs C1,R1,C2,R2, not " + value);
      options.column1 = static_cast<int>(numbers[0]);
      options.row1 = static_cast<int>(numbers[1]);
      options.column2 = static_cast<int>(numbers[2]);
      options.row2 = static_cast<int>(numbers[3]);
      haveBlock = true;
    } else if (arg == "--host-values") {
      if (!parser.Value(arg, value))
        return false;
      if (!ParseList(value, 2, 0, UINT_MAX, numbers))
        return parser.Fail("--host-values needs V1,V2, not " + value);
      options.hostValue1 = static_cast<unsigned long>(numbers[0]);
      options.hostValue2 = static_cast<unsigned long>(numbers[1]);
    } else if (arg == "--trace") {
      options.trace = true;
    } else if (arg == "--null-sheet") {
      options.nullSheet = true;
    } else if (arg == "--bad-window") {
      options.badWindow = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return parser.Fail("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2)
    return parser.Fail("export needs SHEET and OUT");
  if (!haveBlock)
    return parser.Fail("export needs --block C1,R1,C2,R2");
  options.sheetFile = positional[0];
  options.out = positional[1];
  return true;
}

}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  Parser parser{args, 2, {}};
  bool ok = true;
  std::string command = args.size() > 1 ? args[1] : "";
  if (command == "--help" || command == "-h" || command == "help") {
    options.command = Options::Command::kHelp;
  } else if (command == "import") {
    options.command = Options::Command::kImport;
    ok = ParseImport(parser, options.import);
  } else if (command == "export") {
    options.command = Options::Command::kExport;
    ok = ParseExport(parser, options.exportOptions);
  } else if (command == "exports") {
    options.command = Options::Command::kExports;
    if (args.size() > 2)
      ok = parser.Fail("exports takes no arguments");
  } else {
    ok = parser.Fail(command.empty() ? "no command given" : "unknown command " + command);
  }
  error = parser.error;
  return ok;
}
