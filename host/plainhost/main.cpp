// plainhost: the filter in a host that is not built on our runtime, as the
// worksheet host in the field is not. A plain Win32 program (no vxafx, no
// application object of the filter's class library anywhere in the
// process) that loads vx~txtio.dll from its own folder, binds its five
// entry points by ordinal, answers the two queries from its window, calls
// an entry point and prints one line for everything it saw: the queries,
// every message box (its owner, caption and text), the range dialog (its
// owner, its place and whether each label fits), the progress window, the
// wait cursor of an export, the worksheet afterwards and the result.
//
//   plainhost capabilities
//   plainhost import FILE [--silent] [--dialog cancel|FR,LR,FC,LC] [--stop-at-update K]
//   plainhost export SHEET OUT --block C1,R1,C2,R2 [--bad-window]
//
// --dialog types the four entries (any text) into the range dialog and
// presses OK, or presses Cancel (the default). It needs a display: exit
// status 0 once the call was made, 1 for a bad command line or worksheet
// file, 2 when the filter or the display is missing.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host_window.h"
#include "report.h"
#include "thread_windows.h"
#include "vxprgrsctl.h"
#include "vxsheetctl.h"
#include "vxtxtio.h"
#include "watcher.h"

namespace {

enum Exit { kDone = 0, kUsage = 1, kMissing = 2 };

// Where the host window stands: well inside the screen, so that a dialog
// centred on it is not pushed by the screen's edges.
constexpr int kHostX = 160, kHostY = 120, kHostWidth = 640, kHostHeight = 440;

struct Entries {
  IsImportableDataProc isImportableData;
  ImportDataProc importData;
  IsImportablePageProc isImportablePage;
  ImportPageProc importPage;
  ExportDataProc exportData;
};

template <typename Proc>
Proc Ordinal(HMODULE module, WORD ordinal) {
  return reinterpret_cast<Proc>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

std::string OwnFolder() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length < sizeof path ? length : 0);
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

// The filter beside the program, as a host keeps it.
bool LoadFilter(Entries& entries) {
  const std::string path = OwnFolder() + "vx~txtio.dll";
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    std::fprintf(stderr, "plainhost: cannot load %s (error %lu)\n", path.c_str(), GetLastError());
    return false;
  }
  entries = {Ordinal<IsImportableDataProc>(module, 2), Ordinal<ImportDataProc>(module, 3),
             Ordinal<IsImportablePageProc>(module, 4), Ordinal<ImportPageProc>(module, 5),
             Ordinal<ExportDataProc>(module, 6)};
  if (entries.isImportableData && entries.importData && entries.isImportablePage &&
      entries.importPage && entries.exportData)
    return true;
  std::fprintf(stderr, "plainhost: %s lacks one of the ordinals 2 to 6\n", path.c_str());
  return false;
}

struct Command {
  std::string name;
  std::vector<std::string> positional;
  bool silent = false;
  DialogAnswer answer;
  int stopAtUpdate = 0;
  int block[4] = {};
  bool haveBlock = false;
  bool badWindow = false;
};

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(text.substr(start, comma - start));
  parts.push_back(text.substr(start));
  return parts;
}

bool ParseBlock(const std::string& text, int block[4]) {
  std::vector<std::string> parts = SplitCommas(text);
  if (parts.size() != 4)
    return false;
  for (int i = 0; i < 4; ++i) {
    char* end = nullptr;
    block[i] = static_cast<int>(std::strtol(parts[i].c_str(), &end, 10));
    if (parts[i].empty() || *end != '\0')
      return false;
  }
  return true;
}

bool ParseOption(const std::vector<std::string>& args, std::size_t& i, Command& command) {
  const std::string& word = args[i];
  const bool hasValue = i + 1 < args.size();
  if (word == "--silent") {
    command.silent = true;
  } else if (word == "--bad-window") {
    command.badWindow = true;
  } else if (word == "--dialog" && hasValue) {
    const std::string value = args[++i];
    command.answer.cancel = value == "cancel";
    if (!command.answer.cancel)
      command.answer.entries = SplitCommas(value);
    return command.answer.cancel || command.answer.entries.size() == 4;
  } else if (word == "--stop-at-update" && hasValue) {
    command.stopAtUpdate = std::atoi(args[++i].c_str());
    return command.stopAtUpdate > 0;
  } else if (word == "--block" && hasValue) {
    command.haveBlock = ParseBlock(args[++i], command.block);
    return command.haveBlock;
  } else {
    return false;
  }
  return true;
}

bool Parse(const std::vector<std::string>& args, Command& command) {
  if (args.size() < 2)
    return false;
  command.name = args[1];
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i].rfind("--", 0) == 0) {
      if (!ParseOption(args, i, command))
        return false;
    } else {
      command.positional.push_back(args[i]);
    }
  }
  if (command.name == "capabilities")
    return command.positional.empty();
  if (command.name == "import")
    return command.positional.size() == 1;
  if (command.name == "export")
    return command.positional.size() == 2 && command.haveBlock;
  return false;
}

void OnProgress(const VxProgressEvent* event, void* context) {
  HWND hostWindow = *static_cast<HWND*>(context);
  switch (event->call) {
    case VXPROGRESS_OPEN:
      if (event->window == nullptr)
        Say("progress-open no-window");
      else
        Say(std::string("progress-open owner=") +
            (GetWindow(event->window, GW_OWNER) == hostWindow ? "host" : "other") +
            (IsWindowVisible(event->window) ? " shown" : " hidden"));
      break;
    case VXPROGRESS_UPDATE:
      Say("progress " + std::to_string(event->percent) + " " + Quoted(event->text));
      break;
    case VXPROGRESS_CLOSE:
      Say("progress-close");
      break;
  }
}

// The wait cursor, looked at when the export first asks the worksheet.
void OnSheet(const VxSheetEvent* event, void* context) {
  bool& looked = *static_cast<bool*>(context);
  if (looked || event->call != VXSHEET_GET_TITLE)
    return;
  looked = true;
  Say(GetCursor() == LoadCursorA(nullptr, IDC_WAIT) ? "cursor wait" : "cursor not-wait");
}

void SayWorksheet(SheetHandle sheet) {
  const char* title = VxSheetTitle(sheet);
  Say("title " + (title != nullptr ? Quoted(title) : std::string("(none)")));
  int column = 0;
  for (int i = 0; const char* columnTitle = VxSheetColumnTitleAt(sheet, i, &column); ++i)
    Say("column-title " + std::to_string(column) + " " + Quoted(columnTitle));
  long long cells = 0;
  VxSheetExtent extent;
  if (VxSheetGetExtent(sheet, &extent)) {
    CellValue cell;
    for (int c = extent.firstColumn; c <= extent.lastColumn; ++c) {
      for (int r = extent.firstRow; r <= extent.lastRow; ++r)
        cells += VxSheetPeekCell(sheet, c, r, &cell);
    }
  }
  Say("cells " + std::to_string(cells));
}

int Import(const Command& command, const Entries& entries, HostWindow& window) {
  SheetHandle sheet = VxSheetCreate();
  window.SetCurrentSheet(sheet);
  HWND hostWindow = window.handle();
  VxProgressSetEventSink(&OnProgress, &hostWindow);
  if (command.stopAtUpdate > 0)
    VxProgressStopAtUpdate(command.stopAtUpdate);
  LONG result;
  {
    Watcher watcher(hostWindow, command.answer);
    result = entries.importData(0, 0, hostWindow, 0, 0, command.positional[0].c_str(), 0,
                                command.silent ? 1 : 0, 0);
  }
  VxProgressSetEventSink(nullptr, nullptr);
  SayWorksheet(sheet);
  char text[32];
  std::snprintf(text, sizeof text, "result 0x%08lx", static_cast<unsigned long>(result));
  Say(text);
  return kDone;
}

int Export(const Command& command, const Entries& entries, HostWindow& window) {
  SheetHandle sheet = VxSheetCreate();
  char error[512];
  if (VxSheetLoadFile(sheet, command.positional[0].c_str(), error, sizeof error) != 0) {
    std::fprintf(stderr, "plainhost: %s\n", error);
    return kUsage;
  }
  window.SetCurrentSheet(sheet);
  bool looked = false;
  VxSheetSetEventSink(&OnSheet, &looked);
  HCURSOR before = LoadCursorA(nullptr, IDC_ARROW);
  SetCursor(before);
  const int* b = command.block;
  SHORT result;
  {
    Watcher watcher(window.handle(), DialogAnswer{});
    result =
        entries.exportData(1, 1, command.badWindow ? StaleWindowHandle() : window.handle(), sheet,
                           b[0], b[1], b[2], b[3], command.positional[1].c_str(), 0, 0, 0, 0);
  }
  VxSheetSetEventSink(nullptr, nullptr);
  Say(GetCursor() == before ? "cursor back" : "cursor not-back");
  Say("result " + std::to_string(result));
  return kDone;
}

int Capabilities(const Entries& entries) {
  Say("_IsImportableData " + std::to_string(entries.isImportableData(0)));
  Say("_IsImportablePage " + std::to_string(entries.isImportablePage(0)));
  Say("_ImportPage " + std::to_string(entries.importPage(0, 0, 0, 0, 0, 0, 0, 0, 0)));
  return kDone;
}

int Run(const Command& command) {
  Entries entries{};
  if (!LoadFilter(entries))
    return kMissing;
  if (command.name == "capabilities")
    return Capabilities(entries);
  HostWindow window("plainhost", HostWindow::Kind::kTopLevelIfPossible,
                    [](WPARAM wParam) { Say("query " + std::to_string(wParam)); });
  if (!window.topLevel()) {
    std::fprintf(stderr, "plainhost: needs a display\n");
    return kMissing;
  }
  SetWindowPos(window.handle(), nullptr, kHostX, kHostY, kHostWidth, kHostHeight,
               SWP_NOZORDER | SWP_NOACTIVATE);
  return command.name == "import" ? Import(command, entries, window)
                                  : Export(command, entries, window);
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  Command command;
  if (!Parse(std::vector<std::string>(argv, argv + argc), command)) {
    std::fprintf(stderr,
                 "usage: plainhost capabilities\n"
                 "       plainhost import FILE [--silent] [--dialog cancel|FR,LR,FC,LC]"
                 " [--stop-at-update K]\n"
                 "       plainhost export SHEET OUT --block C1,R1,C2,R2 [--bad-window]\n");
    return kUsage;
  }
  return Run(command);
}
