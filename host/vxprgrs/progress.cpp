// vx~prgrs.dll: the host's progress library, exported by ordinal, and its
// control interface. With a display a progress stands for a small window
// owned by the caller's window: the text, a bar and a Stop button. Without
// one (no window can be created) the handle still stands for an open
// progress, so a caller behaves the same either way.
#include <windows.h>
#include <commctrl.h>

#include <new>
#include <set>

#include "event_sink.h"
#include "vxprgrsctl.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {

constexpr char kWindowClass[] = "VxProgressWindow";
constexpr int kStopButtonId = 100;
constexpr int kClientWidth = 360;
constexpr int kClientHeight = 110;
// An import updates every 100 cells, thousands of times a second, and
// under wine each repaint of the bar costs one or two milliseconds: the
// window shows the latest update at most every VXPROGRESS_SHOW_INTERVAL_MS,
// which the eye cannot tell from every update.
constexpr DWORD kShowIntervalMs = VXPROGRESS_SHOW_INTERVAL_MS;

struct Progress {
  HWND window = nullptr;
  HWND text = nullptr;
  HWND bar = nullptr;
  // Set by the Stop button or the close box; every update from then on
  // reports it.
  bool stopRequested = false;
  // When the window last showed an update (on the library's clock), and its bar's
  // range then: a new bar's own range is 0 to 100, the one every import
  // asks for, so the bar is sent a range only when a caller wants another.
  bool shown = false;
  DWORD shownAt = 0;
  int fullScale = 100;
};

struct Library {
  std::set<Progress*> open;
  EventSink<VxProgressEvent> sink;
  bool failOpen = false;
  int updateCalls = 0;
  int stopAtUpdate = 0;
  VxProgressClock clock = nullptr;  // null: the system's tick count
};

Library& TheLibrary() {
  static Library library;
  return library;
}

HINSTANCE ThisModule() {
  return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

DWORD Now() {
  const VxProgressClock clock = TheLibrary().clock;
  return clock != nullptr ? clock() : GetTickCount();
}

void Report(const VxProgressEvent& event) {
  TheLibrary().sink.Report(event);
}

Progress* Known(ProgressHandle handle) {
  auto& open = TheLibrary().open;
  auto found = open.find(static_cast<Progress*>(handle));
  return found == open.end() ? nullptr : *found;
}

LRESULT CALLBACK ProgressWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* progress = reinterpret_cast<Progress*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wParam) == kStopButtonId && HIWORD(wParam) == BN_CLICKED && progress != nullptr)
        progress->stopRequested = true;
      return 0;
    case WM_CLOSE:
      // Closing asks to stop; the caller closes the window by ProgressClose.
      if (progress != nullptr)
        progress->stopRequested = true;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

bool RegisterWindowClass() {
  static bool registered = [] {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ProgressWindowProc;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassA(&windowClass) != 0;
  }();
  return registered;
}

// Centred on the owner when it is on screen, else on the screen.
POINT WindowOrigin(HWND owner, int width, int height) {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (owner != nullptr && IsWindowVisible(owner))
    GetWindowRect(owner, &area);
  return {area.left + (area.right - area.left - width) / 2,
          area.top + (area.bottom - area.top - height) / 2};
}

HWND AddChild(HWND parent, const char* windowClass, const char* text, DWORD style, int x, int y,
              int width, int height, int id) {
  HWND child = CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, x, y, width,
                               height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ThisModule(), nullptr);
  SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
  return child;
}

// Fails (leaves the window null) when there is no display.
void CreateProgressWindow(Progress& progress, HWND owner, LPCSTR caption) {
  if (!RegisterWindowClass())
    return;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&frame, style, FALSE);
  int width = frame.right - frame.left;
  int height = frame.bottom - frame.top;
  if (owner != nullptr && !IsWindow(owner))
    owner = nullptr;
  POINT origin = WindowOrigin(owner, width, height);
  HWND window =
      CreateWindowExA(WS_EX_DLGMODALFRAME, kWindowClass, caption ? caption : "", style, origin.x,
                      origin.y, width, height, owner, nullptr, ThisModule(), nullptr);
  if (window == nullptr)
    return;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&progress));
  progress.window = window;
  progress.text = AddChild(window, "STATIC", "", SS_LEFT, 12, 12, 336, 20, 0);
  progress.bar = AddChild(window, PROGRESS_CLASSA, "", 0, 12, 38, 336, 18, 0);
  AddChild(window, "BUTTON", "Stop", BS_PUSHBUTTON | WS_TABSTOP, 264, 70, 84, 28, kStopButtonId);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
}

// Lets the window paint and the Stop button be pressed while the caller
// works between updates.
void PumpPendingMessages(HWND window) {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Not ours to take: leave it for the caller's message loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!IsDialogMessageA(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
  }
}

// The first update is shown at once, later ones once the interval has
// passed. The messages waiting for the window, a press of Stop among them,
// are handled whenever it is shown, so a press is answered within the
// interval. True when the update was shown.
bool Show(Progress& progress, int percent, int fullScale, LPCSTR text) {
  if (progress.window == nullptr)
    return false;
  const DWORD now = Now();
  if (progress.shown && now - progress.shownAt < kShowIntervalMs)
    return false;
  progress.shown = true;
  progress.shownAt = now;
  SetWindowTextA(progress.text, text != nullptr ? text : "");
  const int range = fullScale > 0 ? fullScale : 100;
  if (range != progress.fullScale) {
    SendMessageA(progress.bar, PBM_SETRANGE32, 0, range);
    progress.fullScale = range;
  }
  SendMessageA(progress.bar, PBM_SETPOS, percent, 0);
  PumpPendingMessages(progress.window);
  return true;
}

}  // namespace

VXPRGRS_API ProgressHandle WINAPI ProgressOpen(HWND owner, LPCSTR text, int /*style*/,
                                               DWORD* /*progressWord*/) {
  Library& library = TheLibrary();
  Progress* progress = nullptr;
  if (!library.failOpen) {
    progress = new (std::nothrow) Progress;
    try {
      if (progress != nullptr)
        library.open.insert(progress);
    } catch (...) {
      delete progress;
      progress = nullptr;
    }
  }
  if (progress != nullptr)
    CreateProgressWindow(*progress, owner, text);
  VxProgressEvent event{};
  event.call = VXPROGRESS_OPEN;
  event.progress = progress;
  event.window = progress != nullptr ? progress->window : nullptr;
  event.text = text;
  Report(event);
  return progress;
}

VXPRGRS_API int WINAPI ProgressUpdate(ProgressHandle handle, int percent, int fullScale,
                                      LPCSTR text, int /*zero*/) {
  Library& library = TheLibrary();
  ++library.updateCalls;
  Progress* progress = Known(handle);
  // A handle that stands for no progress cannot show it: ask to stop.
  int result = 1;
  bool shown = false;
  if (progress != nullptr) {
    shown = Show(*progress, percent, fullScale, text);
    result = progress->stopRequested ? 1 : 0;
  }
  if (library.updateCalls == library.stopAtUpdate)
    result = 1;
  VxProgressEvent event{};
  event.call = VXPROGRESS_UPDATE;
  event.progress = handle;
  event.window = progress != nullptr ? progress->window : nullptr;
  event.percent = percent;
  event.fullScale = fullScale;
  event.text = text;
  event.result = result;
  event.shown = shown ? 1 : 0;
  Report(event);
  return result;
}

VXPRGRS_API int WINAPI ProgressClose(ProgressHandle handle) {
  Progress* progress = Known(handle);
  VxProgressEvent event{};
  event.call = VXPROGRESS_CLOSE;
  event.progress = handle;
  if (progress != nullptr) {
    event.window = progress->window;
    if (progress->window != nullptr)
      DestroyWindow(progress->window);
    TheLibrary().open.erase(progress);
    delete progress;
  }
  Report(event);
  return progress != nullptr ? 0 : 1;
}

VXPRGRSCTL_API void VxProgressSetEventSink(VxProgressEventSink sink, void* context) {
  TheLibrary().sink.Install(sink, context);
}

VXPRGRSCTL_API void VxProgressReset(void) {
  Library& library = TheLibrary();
  library.failOpen = false;
  library.updateCalls = 0;
  library.stopAtUpdate = 0;
  library.clock = nullptr;
}

VXPRGRSCTL_API void VxProgressFailOpen(void) {
  TheLibrary().failOpen = true;
}

VXPRGRSCTL_API void VxProgressStopAtUpdate(int k) {
  TheLibrary().stopAtUpdate = k;
}

VXPRGRSCTL_API void VxProgressSetClock(VxProgressClock clock) {
  TheLibrary().clock = clock;
}

VXPRGRSCTL_API int VxProgressOpenCount(void) {
  return static_cast<int>(TheLibrary().open.size());
}
