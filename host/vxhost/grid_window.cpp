/*
 * Shows a worksheet through a virtual list view: the list is given a row count, and GridProc
 * answers each of its text requests by reading the sheet at that moment. ShowWorksheet keeps the
 * Grid on its own stack, hands its address to the window at creation, fills the list and runs the
 * message loop until WM_DESTROY posts the quit message. The sheet must therefore stay valid until
 * ShowWorksheet returns.
 */
#include "grid_window.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <vector>

#include "sheet_printer.h"
#include "thread_windows.h"
#include "vxsheetctl.h"

const char kGridWindowClass[] = "VxHostGrid";

namespace {

constexpr int kRowColumnWidth = 60;
constexpr int kCellColumnWidth = 110;
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 420;

// What the window shows: the worksheet's block of stored cells, and the
// text of the cell the list last asked for (the list copies it at once).
struct Grid {
  SheetHandle sheet = 0;
  VxSheetExtent extent{};
  bool hasCells = false;
  HWND list = nullptr;
  std::string text;
};

// A position without a stored cell gives an empty text; a type that is neither number nor text
// shows its code, so that the cell does not look blank.
std::string CellText(SheetHandle sheet, int column, int row) {
  CellValue cell;
  if (!VxSheetPeekCell(sheet, column, row, &cell))
    return "";
  const unsigned code = CellTypeCode(cell);
  if (code == CELL_TYPE_NUMBER) {
    double number;
    // Copied bytewise, since the cell's raw bytes need not be aligned for a double.
    std::memcpy(&number, cell.bytes, sizeof number);
    return ShortestNumber(number);
  }
  if (IsTextCellType(code))
    return VxSheetCellText(&cell);
  return "code:" + std::to_string(code);
}

std::string ColumnHeader(SheetHandle sheet, int column) {
  int titled = 0;
  // The index i counts titles, not columns: each call also writes the title's column to `titled`,
  // and null ends the search.
  for (int i = 0; const char* title = VxSheetColumnTitleAt(sheet, i, &titled); ++i) {
    if (titled == column)
      return title;
  }
  return std::to_string(column);
}

std::string Caption(SheetHandle sheet) {
  const char* title = VxSheetTitle(sheet);
  return std::string(title != nullptr && title[0] != '\0' ? title : "(untitled)") + " - vxhost";
}

void AddColumn(HWND list, int index, const std::string& header, int width) {
  LVCOLUMNA column{};
  column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
  column.fmt = index == 0 ? LVCFMT_LEFT : LVCFMT_RIGHT;
  column.cx = width;
  column.pszText = const_cast<char*>(header.c_str());
  SendMessageA(list, LVM_INSERTCOLUMNA, index, reinterpret_cast<LPARAM>(&column));
}

void FillList(Grid& grid) {
  AddColumn(grid.list, 0, "row", kRowColumnWidth);
  if (!grid.hasCells)
    return;
  const VxSheetExtent& extent = grid.extent;
  // The 64-bit counter can step past lastColumn even when that is the largest int.
  for (long long column = extent.firstColumn; column <= extent.lastColumn; ++column) {
    // List column 0 holds the row numbers, so sheet columns start at 1: with firstColumn 3, column
    // 5 gets index 3.
    const int index = static_cast<int>(column - extent.firstColumn) + 1;
    AddColumn(grid.list, index, ColumnHeader(grid.sheet, static_cast<int>(column)),
              kCellColumnWidth);
  }
  // Widened before subtracting, so that a large span cannot overflow; rows 5 to 14 give 10.
  const long long rows = static_cast<long long>(extent.lastRow) - extent.firstRow + 1;
  SendMessageA(grid.list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rows), LVSICF_NOINVALIDATEALL);
}

// The list asks for the text of one of its cells.
void GiveText(Grid& grid, NMLVDISPINFOA& info) {
  if ((info.item.mask & LVIF_TEXT) == 0 || !grid.hasCells)
    return;
  // Maps list positions back to the sheet: with firstRow 5 and firstColumn 3, item 2, subitem 1 is
  // row 7, column 3.
  const int row = grid.extent.firstRow + info.item.iItem;
  grid.text = info.item.iSubItem == 0
                  ? std::to_string(row)
                  : CellText(grid.sheet, grid.extent.firstColumn + info.item.iSubItem - 1, row);
  // Cuts a text longer than the list's buffer and always ends it with a null.
  lstrcpynA(info.item.pszText, grid.text.c_str(), info.item.cchTextMax);
}

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before this one find no Grid, hence the null checks below. WM_NCCREATE
  // still goes on to DefWindowProcA, whose result lets creation continue.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* grid = reinterpret_cast<Grid*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_SIZE:
      // The window can be sized before CreateList has run.
      if (grid != nullptr && grid->list != nullptr)
        MoveWindow(grid->list, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (grid != nullptr && header->hwndFrom == grid->list && header->code == LVN_GETDISPINFOA)
        GiveText(*grid, *reinterpret_cast<NMLVDISPINFOA*>(lParam));
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterGridClass() {
  // The list view class must be registered before CreateList uses it.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  return RegisterProgramWindowClass(kGridWindowClass, GridProc);
}

HWND CreateList(HWND parent) {
  RECT client;
  GetClientRect(parent, &client);
  HWND list = CreateWindowExA(
      0, WC_LISTVIEWA, "",
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0,
      client.right, client.bottom, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (list != nullptr) {
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  }
  return list;
}

}  // namespace

bool ShowWorksheet(SheetHandle sheet) {
  if (!RegisterGridClass())
    return false;
  Grid grid;
  grid.sheet = sheet;
  grid.hasCells = VxSheetGetExtent(sheet, &grid.extent) != 0;
  HWND window = CreateWindowExA(0, kGridWindowClass, Caption(sheet).c_str(), WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, kWindowWidth, kWindowHeight, nullptr,
                                nullptr, GetModuleHandleA(nullptr), &grid);
  if (window == nullptr)
    return false;
  grid.list = CreateList(window);
  if (grid.list == nullptr) {
    // Destroying the window makes GridProc post WM_QUIT; it is taken out of the queue here, or the
    // thread's next message loop would end at once.
    DestroyWindow(window);
    MSG quit;
    PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    return false;
  }
  FillList(grid);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  SetFocus(grid.list);
  MSG message;
  // Stops on WM_QUIT (0) and on an error (-1) alike.
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    // Escape closes the window wherever the focus is: under a display
    // without a window manager there is no close box to click.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
      DestroyWindow(window);
      continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return true;
}
