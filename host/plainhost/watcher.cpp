/*
 * Describes and answers the dialogs that a filter call puts up, from timer ticks on the thread
 * that the call itself keeps busy. Each tick tells the range dialog from message boxes by its
 * caption, and turns to it only when no box is up and it is enabled. Clicks and closes are posted,
 * so a tick returns before the modal loop acts on them. The range dialog is described and answered
 * in one tick; if a later tick still finds it, it is cancelled.
 */
#include "watcher.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "report.h"
#include "thread_windows.h"
#include "vxrange.h"

namespace {

constexpr UINT kTickMs = 20;
constexpr char kRangeCaption[] = "Varlomet Import";

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

void Click(HWND dialog, int id) {
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::string RectText(const RECT& rect) {
  return std::to_string(rect.left) + "," + std::to_string(rect.top) + "-" +
         std::to_string(rect.right) + "," + std::to_string(rect.bottom);
}

// Within a pixel: the centres are compared through the sums of the edges.
bool CentredOn(const RECT& inner, const RECT& outer) {
  // A sum of edges is twice the centre, hence 2 for one pixel: 200 to 401 inside 100 to 500 gives
  // 601 against 600 and passes.
  return std::abs((inner.left + inner.right) - (outer.left + outer.right)) <= 2 &&
         std::abs((inner.top + inner.bottom) - (outer.top + outer.bottom)) <= 2;
}

// The room a text takes in a font as a static control draws it, wrapping
// at `width`: the width of its one line, and the height of its wrapped
// lines.
SIZE TextNeeds(HDC dc, HFONT font, const std::string& text, LONG width) {
  HGDIOBJ kept = SelectObject(dc, font);
  SIZE line{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &line);
  RECT wrapped{0, 0, width, 0};
  DrawTextA(dc, text.c_str(), -1, &wrapped, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, kept);
  return {line.cx, wrapped.bottom - wrapped.top};
}

// The caller owns the new font and must delete it.
HFONT BoldOf(HFONT font) {
  LOGFONTA face{};
  GetObjectA(font, sizeof face, &face);
  face.lfWeight = FW_BOLD;
  return CreateFontIndirectA(&face);
}

std::string DescribeLabel(HWND label) {
  const std::string text = WindowText(label);
  RECT client;
  // A client rectangle starts at 0,0, so right and bottom serve as width and height below.
  GetClientRect(label, &client);
  auto font = reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
  // A control that was never given a font answers null and draws in the system font.
  if (font == nullptr)
    font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HFONT bold = BoldOf(font);
  HDC dc = GetDC(label);
  const SIZE regular = TextNeeds(dc, font, text, client.right);
  const SIZE heavy = TextNeeds(dc, bold, text, client.right);
  ReleaseDC(label, dc);
  // TextNeeds has put the old font back, so the bold one is free to go; the regular one belongs to
  // the label.
  DeleteObject(bold);
  auto fits = [&client](const SIZE& needs) {
    // The width is that of the unwrapped text, so a label that fits only by wrapping counts as
    // cut.
    return needs.cx <= client.right && needs.cy <= client.bottom;
  };
  std::string line = "label " + Quoted(text);
  if (fits(regular) && fits(heavy))
    return line + " fits";
  auto size = [](LONG cx, LONG cy) { return std::to_string(cx) + "x" + std::to_string(cy); };
  return line + " cut: needs " + size(regular.cx, regular.cy) + " (bold " +
         size(heavy.cx, heavy.cy) + "), has " + size(client.right, client.bottom);
}

BOOL CALLBACK CollectLabel(HWND window, LPARAM found) {
  if (lstrcmpiA(ClassOf(window).c_str(), "Static") == 0 && !WindowText(window).empty())
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

}  // namespace

std::vector<std::string> DescribeRangeDialog(HWND dialog, HWND hostWindow) {
  RECT placed, host;
  GetWindowRect(dialog, &placed);
  GetWindowRect(hostWindow, &host);
  std::vector<std::string> lines;
  HWND owner = GetWindow(dialog, GW_OWNER);
  std::string line = std::string("dialog owner=") + (owner == hostWindow ? "host" : "other");
  if (CentredOn(placed, host))
    line += " centred-on-host";
  else
    line += " at " + RectText(placed) + " host at " + RectText(host);
  lines.push_back(line);
  std::vector<HWND> labels;
  EnumChildWindows(dialog, &CollectLabel, reinterpret_cast<LPARAM>(&labels));
  for (HWND label : labels)
    lines.push_back(DescribeLabel(label));
  return lines;
}

Watcher::Watcher(HWND hostWindow, DialogAnswer answer)
    : hostWindow_(hostWindow), answer_(std::move(answer)), ticker_(kTickMs, [this] { Tick(); }) {}

// Message boxes first: while one is up, the dialog under it waits.
void Watcher::Tick() {
  HWND rangeDialog = nullptr;
  bool boxUp = false;
  for (HWND dialog : ThreadDialogs()) {
    if (WindowText(dialog) == kRangeCaption) {
      rangeDialog = dialog;
      continue;
    }
    // Set for boxes already reported as well, so the range dialog waits until they are gone.
    boxUp = true;
    AnswerMessageBox(dialog);
  }
  if (!boxUp && rangeDialog != nullptr && IsWindowEnabled(rangeDialog))
    AnswerRangeDialog(rangeDialog);
}

void Watcher::AnswerMessageBox(HWND box) {
  // The posted close may still be pending at the next tick; the kept handles stop a second report.
  for (HWND seen : boxesSeen_) {
    if (seen == box)
      return;
  }
  boxesSeen_.push_back(box);
  Say("message owner=" + OwnerName(box) + " caption=" + Quoted(WindowText(box)) +
      " text=" + Quoted(WindowText(GetDlgItem(box, kMessageBoxTextId))));
  PostMessageA(box, WM_CLOSE, 0, 0);
}

// Reported once as it opened, then answered; a dialog still open after the
// answer (an entry was refused) is cancelled, so that no call waits for a
// person.
void Watcher::AnswerRangeDialog(HWND dialog) {
  if (dialog != rangeDialog_) {
    rangeDialog_ = dialog;
    for (const std::string& line : DescribeRangeDialog(dialog, hostWindow_))
      Say(line);
  }
  if (!answered_) {
    answered_ = true;
    if (answer_.cancel) {
      Click(dialog, IDCANCEL);
      return;
    }
    // In the order of the entries: 2,10,1,3 means rows 2 to 10 and columns 1 to 3.
    const int edits[] = {IDC_FIRST_ROW, IDC_LAST_ROW, IDC_FIRST_COL, IDC_LAST_COL};
    for (std::size_t i = 0; i < answer_.entries.size() && i < 4; ++i)
      SetDlgItemTextA(dialog, edits[i], answer_.entries[i].c_str());
    Click(dialog, IDOK);
    return;
  }
  // The flags last as long as the watcher, so a second range dialog in the same call is described
  // and then cancelled, not filled in.
  if (!leftOpen_) {
    leftOpen_ = true;
    Say("dialog-left-open");
    Click(dialog, IDCANCEL);
  }
}

std::string Watcher::OwnerName(HWND window) const {
  HWND owner = GetWindow(window, GW_OWNER);
  if (owner == nullptr)
    return "none";
  if (owner == hostWindow_)
    return "host";
  // Known only once the range dialog has been described; a box it owns before then reads as other.
  if (owner == rangeDialog_)
    return "dialog";
  return "other";
}
