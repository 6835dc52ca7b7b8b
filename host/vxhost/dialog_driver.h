// How vxhost answers the filter's range dialog on an import that is not
// silent: a person answers it (no option), or vxhost answers through the
// dialog's real window as a person would, entering a range and pressing OK
// (--range), pressing Cancel (--cancel), or pressing the keys of a script
// (--dialog-keys). Either way it records the `dialog` event with the four
// values the dialog showed when it opened. It never calls the filter: it
// finds the dialog among the windows of vxhost's own thread, reads its
// edits, types into them and presses its buttons.
#ifndef VX_HOST_VXHOST_DIALOG_DRIVER_H
#define VX_HOST_VXHOST_DIALOG_DRIVER_H

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "thread_windows.h"
#include "trace.h"

// One step of an answer; see kUsage (--dialog-keys) for the spelling.
struct DialogStep {
  enum class Kind {
    kKey,     // a key pressed where the focus is (key: the virtual key)
    kType,    // the focused edit's text replaced by typing `text`
    kClose,   // the close box
    kClick,   // a button pressed (key: its id)
    kFocus,   // records where the focus is
    kOwner,   // records whether the dialog's owner takes input
    kSignal,  // creates the file `text`
    kAwait,   // waits until the file `text` exists
    kFill,    // the four edits set to the range's values
  };
  Kind kind;
  UINT key = 0;
  std::string text;
};

struct DialogAnswer {
  enum class Kind { kPerson, kRange, kCancel, kKeys };
  Kind kind = Kind::kPerson;
  // For kRange, as the dialog numbers them (from 1).
  unsigned firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
  // For kKeys.
  std::vector<DialogStep> steps;
};

// The steps of a --dialog-keys script; false with the step that is not
// one in `bad`.
bool ParseDialogKeys(const std::string& script, std::vector<DialogStep>& steps, std::string& bad);

// Watches for the dialog while an import runs: armed for the one call, on
// a timer of this thread, whose ticks the dialog's modal loop dispatches.
// One step is taken per tick, so every step has been handled by the dialog
// before the next is taken.
class DialogDriver {
 public:
  // Does nothing unless `armed` (a silent import shows no dialog).
  DialogDriver(const DialogAnswer& answer, Trace& trace, bool armed);
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

 private:
  void Tick();
  bool AnswerOtherDialogs(const std::vector<HWND>& dialogs, HWND rangeDialog);
  void TellOfClosedMessageBox(HWND dialog) const;
  void NoteOpened(HWND dialog);
  bool Take(HWND dialog, const DialogStep& step);
  void Fill(HWND dialog);
  void RecordFocus(HWND dialog);
  void RecordOwner(HWND dialog);

  DialogAnswer answer_;
  Trace& trace_;
  std::optional<ThreadTicker> ticker_;
  bool inTick_ = false;
  std::size_t nextStep_ = 0;
  HWND opened_ = nullptr;
  bool leftOpen_ = false;
  std::vector<HWND> answered_;
};

#endif  // VX_HOST_VXHOST_DIALOG_DRIVER_H
