// What a host that answers the filter's windows itself needs, vxhost and
// plainhost alike: the dialog windows of its thread, their texts, a timer
// whose ticks every modal loop of the thread dispatches (the range
// dialog's and a message box's alike), and a window handle that is stale.
#ifndef VX_HOST_WINDOW_THREAD_WINDOWS_H
#define VX_HOST_WINDOW_THREAD_WINDOWS_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// The control of a message box that holds its text.
constexpr int kMessageBoxTextId = 0xFFFF;

std::string WindowText(HWND window);

// The visible dialog windows (class #32770) of the calling thread.
std::vector<HWND> ThreadDialogs();

// Calls `tick` every `periodMs` on this thread for its lifetime, whatever
// loop dispatches the thread's messages. One at a time (the hosts answer
// on their one user-interface thread): a second one made while another
// lives does not tick.
class ThreadTicker {
 public:
  ThreadTicker(UINT periodMs, std::function<void()> tick);
  ~ThreadTicker();
  ThreadTicker(const ThreadTicker&) = delete;
  ThreadTicker& operator=(const ThreadTicker&) = delete;

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);

  std::function<void()> tick_;
  UINT_PTR timer_ = 0;
};

// A handle that was a window and is none any more.
HWND StaleWindowHandle();

// Registers a window class of the program's module with the arrow cursor
// and the window colour; true also when the class is registered already.
bool RegisterProgramWindowClass(const char* name, WNDPROC windowProc);

#endif  // VX_HOST_WINDOW_THREAD_WINDOWS_H
