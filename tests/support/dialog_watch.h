// Hears each dialog window that the calling thread shows, from within the
// modal loop that shows it (the runtime's, a message box's or the system's
// own), with no clock: a hook of the thread hears the dialog's activation,
// and a message posted to a window of the watch's own comes back through
// that loop once the dialog is up, when it is among the thread's visible
// dialogs (ThreadDialogs).
#ifndef VX_TESTS_SUPPORT_DIALOG_WATCH_H
#define VX_TESTS_SUPPORT_DIALOG_WATCH_H

#include <windows.h>

#include <functional>

class DialogWatch {
 public:
  // `shown` is called on this thread with each dialog, once it is up.
  explicit DialogWatch(std::function<void(HWND dialog)> shown);
  ~DialogWatch();
  DialogWatch(const DialogWatch&) = delete;
  DialogWatch& operator=(const DialogWatch&) = delete;

  // False when the hook or the window could not be made.
  bool ready() const { return hook_ != nullptr && window_ != nullptr; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Look(HWND activated, int tries);

  std::function<void(HWND)> shown_;
  HHOOK hook_ = nullptr;
  HWND window_ = nullptr;
};

#endif  // VX_TESTS_SUPPORT_DIALOG_WATCH_H
