/*
 * Turns the argument list into an Options value, or into one line of text saying why the line is
 * refused. Control runs from ParseOptions through Parse, which settles help and "exports" by
 * itself. For "import" and "export" it defines the options in CLI11, sorts the words into options
 * and positionals, lets CLI11 run the option callbacks, and then checks what can be judged only
 * with the whole line read. The callbacks write straight into the caller's Options and into two
 * locals of Parse, so parsing has to finish while those exist. A refusal at any stage is an
 * exception, which ParseOptions turns into false and a message.
 */
#include "options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <climits>
#include <cstdint>
#include <functional>

// The header's extern declaration gives this array external linkage; a const at namespace scope
// would otherwise be private to its translation unit. The raw string keeps quotes, backslashes and
// line breaks as typed, with USAGE as the delimiter because the text itself contains parentheses
// and quotes. Nothing derives it from the option definitions below, so an option added or changed
// there has to be described here by hand.
const char kUsage[] =
    R"USAGE(usage: vxhost import FILE [--silent | --range FR,LR,FC,LC | --cancel] [--at COLUMN,ROW]
                    [--fail-put N[,N...]] [--stop-at-update K] [--no-progress] [--trace]
                    [--exhaust-memory] [--repeat N] [--report-windows]
                    [--dialog-keys "STEP ..."] [--show]
       vxhost export SHEET OUT --block C1,R1,C2,R2 [--trace]
                    [--host-values V1,V2] [--null-sheet] [--bad-window] [--show]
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
export   loads the worksheet file SHEET (see "Worksheet file" below) and
         calls _ExportData(1, 1, hostWindow, sheet, C1, R1, C2, R2, OUT, 0,
         0, 0, 0).
exports  prints "ORDINAL NAME" for the five exports found by ordinal, then
         the answers of _IsImportableData(0) and _IsImportablePage(0).

How the two blocks count. --range FR,LR,FC,LC is what a person types into
the range dialog: rows first, then columns, each counted from 1, the
file's first data line being row 1 and its first value column 1.
  vxhost import examples\run1.dat --range 2,3,2,2
imports rows 2 and 3 of the file's second column (0.25 and 0.5) into
worksheet rows 0 and 1 of column 0; --range 0,... is refused by the dialog
("Bad first row assignment"). --block C1,R1,C2,R2 gives two corners of the
worksheet block: columns first, then rows, counted from 0, as the
worksheet file and the printed table count them.
  vxhost export examples\run1.sheet out.dat --block 0,0,1,4
exports worksheet columns 0 and 1, rows 0 to 4. --at COLUMN,ROW counts
from 0 too.

--show   after the output, with a display: a window "TITLE - vxhost" holds
         the worksheet (imported into, or exported from) in a grid, a
         column of row numbers and one per worksheet column headed by its
         title (or its number); vxhost ends when it is closed (Escape
         closes it too). Without a display, standard error says so.

Output. Without --trace, import prints the worksheet: "title S" (or
"title (none)"), one "column-title C S" line per titled column, then a
table of the cells (a header line "row" and the column numbers, then a
line per worksheet row; "-" for an empty cell; of more than 20 rows the
first 10 and last 5, with a line "... N rows left out"; "no cells" when
there are none); then "result 0xXXXXXXXX". Export prints "result N".
Message boxes are shown, or, without a display, printed to standard error;
so is a message box that vxhost closes itself while it answers the dialog.
With --trace both print one event a line, in the order the calls happened,
and nothing else: query W, message S, dialog FR LR FC LC, title S,
column-title C S, put C R V (V by %.17g), put-failed C R, progress-open,
progress P S, progress-close, wait-begin, wait-end, help N, focus NAME,
owner STATE, dialog-left-open, other-dialog S, and last "result 0xXXXXXXXX"
(import) or "result N" (export). S is an escaped text between double quotes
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
Without a display the dialog cannot open, and so cannot be answered by
--range, --cancel or --dialog-keys either: no dialog event, result 0, and
standard error says "vxhost: the range dialog needs a display; without one,
import with --silent".
  --dialog-keys "STEP ..."  steps separated by blanks:
      tab, enter, esc, f1  that key, pressed where the focus is
      type=TEXT            selects the focused edit's text and types TEXT
                           in its place (TEXT may be empty; no blanks)
      ok, cancel           presses that button
      close                the dialog's close box
      focus                records "focus NAME": ok, cancel, first-row,
                           last-row, first-col, last-col (an edit adds its
                           selection "START-END"), dialog, other or none
      owner                records "owner disabled" while the dialog's
                           owner takes no input (as a modal dialog's must),
                           else "owner enabled", or "owner none"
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
error naming its line. COL and ROW count from 0. What each statement makes:
  title TEXT             the worksheet's title (the export's first line)
  column-title COL TEXT  column COL's title (its title line)
  number COL ROW VALUE   a number cell (type code 22), VALUE such as 1.5,
                         -3 or 2e-7: the export writes it by %f
  text COL ROW CODE TEXT a text cell of that type code: the export writes
                         TEXT as it stands
  code COL ROW CODE      a cell of that type code and nothing else: the
                         export writes 18 as BLANK, 255 as MISSING and a
                         code that is no number or text as UNDEF
  resolve COL ROW ...    a cell of type code 17 that CellResolve turns into
                         the number, text or code given
  fail COL ROW           SheetGetCell fails at that cell: the export ends
                         the row there and returns 1
For example (examples\run1.sheet holds more):
  title Run 1
  column-title 0 Time (s)
  number 0 0 0.5
  text 1 0 1 n/a
  fail 1 1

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
                    not-owned-by-host); last "host-window enabled" or
                    "host-window disabled": whether the host window takes
                    input again after the call.
  --host-values V1,V2, --null-sheet, --bad-window
                    pass those first two arguments, a null sheet, or a
                    window handle that is no window to _ExportData.

Exit status: 0 the call was made and printed (whatever the filter returned);
1 bad command line or worksheet file; 2 the filter or one of its exports is
missing or misnamed; 3 a check after the call failed.
)USAGE";

namespace {

// A command line refused in our own words. The option callbacks throw it,
// and CLI11 lets it through parse() as it is.
class UsageError : public CLI::ParseError {
 public:
  // Being a CLI::ParseError, it is caught by the same handler in ParseOptions as CLI11's own
  // refusals, and what() returns the message unchanged.
  explicit UsageError(const std::string& message) : CLI::ParseError(message, kExitUsage) {}
};

// Accepts the text only if all of it is one decimal integer within low..high, both included.
// from_chars skips no blanks and takes no plus sign, so " 3" and "+3" fail, and "3x" fails because
// the end pointer stops before the x. A number too large for long long is reported through ec. The
// order of the tests matters: value may still be unset until ec has been found good.
bool ParseInteger(const std::string& text, long long low, long long high, long long& value) {
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  return !text.empty() && result.ec == std::errc() && result.ptr == end && value >= low &&
         value <= high;
}

// Exactly `count` integers separated by commas (any count when 0), or the
// usage error that names what `option` needs.
std::vector<long long> IntegerList(const std::string& option, const std::string& text,
                                   std::size_t count, long long low, long long high,
                                   const std::string& needs) {
  // Empty pieces are refused, since ParseInteger rejects an empty text: "", "1,,2" and "1," all
  // throw. A list that is returned therefore holds at least one number, and with a non-zero count
  // exactly that many, which is why the callers index it without checking.
  std::vector<long long> values;
  std::size_t start = 0;
  for (;;) {
    // At the last piece comma is npos, and npos - start is still a huge length, which substr cuts
    // to the end of the text. For "2,5" the pieces are "2" (start 0, comma 1) and "5" (start 2,
    // comma npos).
    std::size_t comma = text.find(',', start);
    long long value;
    if (!ParseInteger(text.substr(start, comma - start), low, high, value))
      throw UsageError(option + " needs " + needs + ", not " + text);
    values.push_back(value);
    if (comma == std::string::npos)
      break;
    start = comma + 1;
  }
  // Checked after the loop, so a bad number is refused before a wrong count; both give the same
  // message.
  if (count != 0 && values.size() != count)
    throw UsageError(option + " needs " + needs + ", not " + text);
  return values;
}

// An option that takes one value, every word that follows it, and hands
// each occurrence to `take` as it is parsed, so that a bad value is
// refused in its place on the line.
CLI::Option* AddValue(CLI::App& command, const std::string& name,
                      std::function<void(const std::string&)> take) {
  // trigger_on_parse runs the callback at each occurrence while the line is being read, instead of
  // once at the end. An option given twice thus calls `take` twice: a callback that assigns keeps
  // the last value, one that appends keeps both.
  return command.add_option_function<std::string>(name, std::move(take))->trigger_on_parse();
}

// What the import's options leave to be checked once all are read.
struct ImportChoices {
  // Integers rather than bools, so that CLI11 counts the occurrences of each flag.
  std::int64_t silent = 0, cancel = 0;
  int ranges = 0, keys = 0;
  // The number of answers given to the range dialog. One --silent and one --range make 1 + 0 + 1 +
  // 0 = 2, and so do two --range options; CheckImport refuses anything above 1.
  int dialogChoices() const { return static_cast<int>(silent + cancel) + ranges + keys; }
};

// The callbacks run later, inside app.parse, and hold references to `options` and `choices`; both
// objects must outlive that call. Conflicts between options are not judged here, only counted in
// `choices`.
void DefineImport(CLI::App& command, ImportOptions& options, ImportChoices& choices) {
  command.add_flag("--silent", choices.silent);
  command.add_flag("--cancel", choices.cancel);
  AddValue(command, "--range", [&](const std::string& value) {
    // The bounds are those of unsigned, so the casts below lose nothing. Zero passes, as does a
    // last row below the first: judging the values is left to the dialog they are typed into.
    auto numbers =
        IntegerList("--range", value, 4, 0, UINT_MAX, "FIRSTROW,LASTROW,FIRSTCOL,LASTCOL");
    options.dialog = {DialogAnswer::Kind::kRange,        static_cast<unsigned>(numbers[0]),
                      static_cast<unsigned>(numbers[1]), static_cast<unsigned>(numbers[2]),
                      static_cast<unsigned>(numbers[3]), {}};
    ++choices.ranges;
  });
  AddValue(command, "--dialog-keys", [&](const std::string& value) {
    std::string bad;
    // The fresh answer, with its empty step list, has to be in place before ParseDialogKeys is
    // handed that list; assigned afterwards, it would wipe the steps just read.
    options.dialog = {DialogAnswer::Kind::kKeys, 0, 0, 0, 0, {}};
    if (!ParseDialogKeys(value, options.dialog.steps, bad))
      throw UsageError("--dialog-keys: no such step " + bad);
    ++choices.keys;
  });
  AddValue(command, "--at", [&](const std::string& value) {
    // Negative positions are accepted and passed on, so "--at -3,0" gives column -3 and row 0.
    auto numbers = IntegerList("--at", value, 2, INT_MIN, INT_MAX, "COLUMN,ROW");
    options.column = static_cast<int>(numbers[0]);
    options.row = static_cast<int>(numbers[1]);
  });
  AddValue(command, "--fail-put", [&](const std::string& value) {
    // A count of 0 lets the list have any length. Repeated options add up: "--fail-put 2,5
    // --fail-put 7" leaves 2, 5, 7, in the order given and with any duplicates kept.
    auto numbers = IntegerList("--fail-put", value, 0, 1, INT_MAX, "call numbers from 1");
    options.faults.failingPuts.insert(options.faults.failingPuts.end(), numbers.begin(),
                                      numbers.end());
  });
  AddValue(command, "--stop-at-update", [&](const std::string& value) {
    options.faults.stopAtUpdate = static_cast<int>(
        IntegerList("--stop-at-update", value, 1, 1, INT_MAX, "a number from 1")[0]);
  });
  // The lower bound of 1 keeps 0 free to mean that the option was not given. "--repeat 1"
  // therefore differs from no option: the import still runs once, but the growth line is printed.
  AddValue(command, "--repeat", [&](const std::string& value) {
    options.repeat =
        static_cast<int>(IntegerList("--repeat", value, 1, 1, INT_MAX, "a number from 1")[0]);
  });
  command.add_flag("--no-progress", options.faults.noProgress);
  command.add_flag("--trace", options.trace);
  command.add_flag("--exhaust-memory", options.exhaustMemory);
  command.add_flag("--report-windows", options.reportWindows);
  command.add_flag("--show", options.show);
}

// Like DefineImport, it leaves callbacks holding references to its arguments, here to `haveBlock`
// as well.
void DefineExport(CLI::App& command, ExportOptions& options, bool& haveBlock) {
  AddValue(command, "--block", [&](const std::string& value) {
    // The corners are stored as given, neither put in order nor checked against the worksheet.
    auto numbers = IntegerList("--block", value, 4, INT_MIN, INT_MAX, "C1,R1,C2,R2");
    options.column1 = static_cast<int>(numbers[0]);
    options.row1 = static_cast<int>(numbers[1]);
    options.column2 = static_cast<int>(numbers[2]);
    options.row2 = static_cast<int>(numbers[3]);
    // A separate flag is needed because every int is a valid corner, and the default 0,0,0,0 could
    // also have been typed.
    haveBlock = true;
  });
  AddValue(command, "--host-values", [&](const std::string& value) {
    auto numbers = IntegerList("--host-values", value, 2, 0, UINT_MAX, "V1,V2");
    options.hostValue1 = static_cast<unsigned long>(numbers[0]);
    options.hostValue2 = static_cast<unsigned long>(numbers[1]);
  });
  command.add_flag("--trace", options.trace);
  command.add_flag("--null-sheet", options.nullSheet);
  command.add_flag("--bad-window", options.badWindow);
  command.add_flag("--show", options.show);
}

// The words after the command, told apart as vxhost always has: a word
// that begins with a dash (but for "-" alone) is an option by its whole
// name, the word after an option that takes a value is that value whatever
// it holds, and every other word, "++" too, is positional. CLI11 reads the
// options and their values; it sees no other word, so that its own
// spellings ("--name=value", "--", "++", "-5" as a positional) do not
// change what a line means.
struct Words {
  std::vector<std::string> options;  // in their order on the line
  std::vector<std::string> positional;
  // Empty when there is none. That is unambiguous, since a word has to have at least two
  // characters to be looked up as an option.
  std::string unknown;  // the first word that is no option of the command
};

// `command` must already have its options defined, because they decide which words are known and
// which of them take a value. The loop starts at 2 to pass over the program name and the command.
Words SplitWords(const CLI::App& command, const std::vector<std::string>& args) {
  Words words;
  for (std::size_t i = 2; i < args.size(); ++i) {
    const std::string& word = args[i];
    // An empty word and a lone "-" are positional too, through the length test, which also keeps
    // word[0] from being read in an empty word.
    if (word.size() < 2 || word[0] != '-') {
      words.positional.push_back(word);
      continue;
    }
    // The whole word is looked up, so "--at=1,2" is not found and is refused as unknown, as is a
    // negative number standing alone.
    const CLI::Option* option = command.get_option_no_throw(word);
    if (option == nullptr) {
      // What follows is not read: the line is refused at this word.
      words.unknown = word;
      // The options collected so far are kept, and ReadOptions still parses them before it reports
      // this word. In "--at x --foo" the complaint is thus about --at, which comes first on the
      // line.
      break;
    }
    words.options.push_back(word);
    // The value is taken without looking at it, and ++i keeps it from being sorted as a word of
    // its own. In "--range --silent" the second word is the value of --range, which IntegerList
    // then refuses. When the line ends after the option, the option goes in alone and ReadOptions
    // reports the missing value.
    if (option->get_items_expected_min() > 0 && i + 1 < args.size())
      words.options.push_back(args[++i]);
  }
  return words;
}

// Applied only to the word in the command's place. "vxhost import --help" does not get here: there
// --help is an unknown option.
bool IsHelp(const std::string& word) {
  return word == "--help" || word == "-h" || word == "help";
}

// The options of one command through CLI11, in the order of the line; a
// refusal throws.
void ReadOptions(CLI::App& app, const std::string& command, const Words& words) {
  // CLI11 takes the words from last to first.
  std::vector<std::string> reversed(words.options.rbegin(), words.options.rend());
  // The command goes in last so that CLI11 reads it first and enters that subcommand before it
  // meets the options. For "import --at 2,3" the vector is "2,3", "--at", "import". It is a copy
  // because parse consumes its argument, while words.options is still needed for the message
  // below.
  reversed.push_back(command);
  try {
    // Runs the callbacks, which fill the options and may throw UsageError. That is not an
    // ArgumentMismatch, so it passes the handler below with its own message.
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch&) {
    // Only the last word can lack the value it needs.
    throw UsageError(words.options.back() + " needs a value");
  }
  // Tested after the parse, so that a bad value earlier on the line is reported first.
  if (!words.unknown.empty())
    throw UsageError("unknown option " + words.unknown);
}

// Runs after ReadOptions, when the counts in `choices` are final. The conflicts are tested before
// the number of files, so a line with both mistakes is refused for the conflict.
void CheckImport(const Words& words, const ImportChoices& choices, ImportOptions& options) {
  // The same conflict as the next test; this one comes first so that --dialog-keys is named when
  // it was among the options given.
  if (choices.dialogChoices() > 1 && choices.keys > 0)
    throw UsageError("--dialog-keys, --silent, --range and --cancel exclude each other");
  if (choices.dialogChoices() > 1)
    throw UsageError("--silent, --range and --cancel exclude each other");
  if (words.positional.size() != 1)
    throw UsageError("import needs exactly one FILE");
  options.silent = choices.silent > 0;
  // --range and --dialog-keys set their answer in the callbacks, but --cancel is a mere count
  // until here. With none of the three the answer keeps its default kind.
  if (choices.cancel > 0)
    options.dialog.kind = DialogAnswer::Kind::kCancel;
  options.file = words.positional[0];
}

// Only the number of words is checked; whether the worksheet file can be read shows when the
// export loads it.
void CheckExport(const Words& words, bool haveBlock, ExportOptions& options) {
  if (words.positional.size() != 2)
    throw UsageError("export needs SHEET and OUT");
  if (!haveBlock)
    throw UsageError("export needs --block C1,R1,C2,R2");
  options.sheetFile = words.positional[0];
  options.out = words.positional[1];
}

// May leave `options` partly filled when it throws, since the callbacks write as they go.
void Parse(const std::vector<std::string>& args, Options& options) {
  // args[0] is the program name. An empty word in the command's place is treated like a missing
  // one.
  const std::string command = args.size() > 1 ? args[1] : "";
  if (command.empty())
    throw UsageError("no command given");
  // Words after a help command are ignored, whereas "exports" refuses them.
  if (IsHelp(command)) {
    options.command = Options::Command::kHelp;
    return;
  }
  if (command == "exports") {
    if (args.size() > 2)
      throw UsageError("exports takes no arguments");
    options.command = Options::Command::kExports;
    return;
  }
  CLI::App app("", "vxhost");
  // This and the next setting come before add_subcommand because a subcommand copies them from its
  // parent when it is created; set later, they would not reach import and export.
  app.set_help_flag();                     // the usage text is ours, and --help is a command
  app.allow_windows_style_options(false);  // no "/option" on Windows either
  app.require_subcommand(1);
  // Both locals are written by the callbacks during ReadOptions and read by the checks after it,
  // so they have to live in this function and not in the ones that define the options.
  ImportChoices choices;
  bool haveBlock = false;
  DefineImport(*app.add_subcommand("import"), options.import, choices);
  DefineExport(*app.add_subcommand("export"), options.exportOptions, haveBlock);
  // Has to come before get_subcommand, which throws for a name it does not hold. That exception is
  // not a ParseError and would pass through ParseOptions uncaught.
  if (command != "import" && command != "export")
    throw UsageError("unknown command " + command);
  // Uses the definitions of the chosen command alone, so --block after import is an unknown
  // option.
  const Words words = SplitWords(*app.get_subcommand(command), args);
  ReadOptions(app, command, words);
  if (command == "import") {
    options.command = Options::Command::kImport;
    CheckImport(words, choices, options.import);
  } else {
    options.command = Options::Command::kExport;
    CheckExport(words, haveBlock, options.exportOptions);
  }
}

}  // namespace

// Only refusals of the command line become false; another exception, such as a failed allocation,
// passes through. After false, `options` may hold values from the part already read and is not to
// be used. `error` is written only on refusal.
bool ParseOptions(const std::vector<std::string>& args, Options& options, std::string& error) {
  try {
    Parse(args, options);
  } catch (const CLI::ParseError& refusal) {
    error = refusal.what();
    return false;
  }
  return true;
}
