/*
 * Lists a thread's visible dialogs, reads window texts and runs a callback from a thread timer.
 * Ticks arrive as messages, so they come only while some loop on the thread dispatches them. One
 * ticker at a time is armed, through a shared pointer that its constructor sets and its destructor
 * clears.
 */
#include "thread_windows.h"

#include <utility>

namespace {

constexpr char kDialogClass[] = "#32770";

// A timer without a window hands its callback no context, so OnTimer finds its object here.
ThreadTicker* armedTicker = nullptr;

BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
  char className[32] = {};
  GetClassNameA(window, className, sizeof className);
  if (lstrcmpA(className, kDialogClass) == 0 && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
  return TRUE;
}

}  // namespace

std::string WindowText(HWND window) {
  char text[1024] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), &CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

ThreadTicker::ThreadTicker(UINT periodMs, std::function<void()> tick) : tick_(std::move(tick)) {
  // timer_ stays 0, so this one's destructor leaves the first ticker's timer running.
  if (armedTicker != nullptr)
    return;
  timer_ = SetTimer(nullptr, 0, periodMs, &ThreadTicker::OnTimer);
  if (timer_ != 0)
    armedTicker = this;
}

ThreadTicker::~ThreadTicker() {
  if (timer_ == 0)
    return;
  KillTimer(nullptr, timer_);
  armedTicker = nullptr;
}

void CALLBACK ThreadTicker::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (armedTicker != nullptr)
    armedTicker->tick_();
}

HWND StaleWindowHandle() {
  HWND window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  DestroyWindow(window);
  return window;
}

bool RegisterProgramWindowClass(const char* name, WNDPROC windowProc) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = windowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // A system colour is given as its index plus one, which keeps index 0 apart from a null brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = name;
  // A class registered earlier under this name keeps its first windowProc.
  return RegisterClassA(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}
