// What plainhost sees of the filter's windows while a call runs: on a timer
// of its thread, whose ticks every modal loop dispatches (the range
// dialog's and a message box's alike), it looks at the thread's dialog
// windows, reports each once and answers it as a person would.
#ifndef VX_HOST_PLAINHOST_WATCHER_H
#define VX_HOST_PLAINHOST_WATCHER_H

#include <windows.h>

#include <string>
#include <vector>

#include "thread_windows.h"

// How the range dialog is answered: Cancel, or the four entries typed in
// (any text, in the order First Row, Last Row, First Column, Last Column)
// and OK.
struct DialogAnswer {
  bool cancel = true;
  std::vector<std::string> entries;
};

class Watcher {
 public:
  // Armed for the lifetime of the object; hostWindow is the window that
  // plainhost gives the filter.
  Watcher(HWND hostWindow, DialogAnswer answer);
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

 private:
  void Tick();
  void AnswerMessageBox(HWND box);
  void AnswerRangeDialog(HWND dialog);
  std::string OwnerName(HWND window) const;

  HWND hostWindow_;
  DialogAnswer answer_;
  HWND rangeDialog_ = nullptr;
  bool answered_ = false;
  bool leftOpen_ = false;
  std::vector<HWND> boxesSeen_;
  // Last: it ticks only once everything above is there.
  ThreadTicker ticker_;
};

// The lines plainhost prints about the range dialog as it opened: whether
// it is centred on the host window, and for each label whether its text
// fits its control in the control's font and in the bold of that font
// (wider than any regular cut of the face, so that a label that fits in
// bold fits whatever the face's metrics on another system).
std::vector<std::string> DescribeRangeDialog(HWND dialog, HWND hostWindow);

#endif  // VX_HOST_PLAINHOST_WATCHER_H
