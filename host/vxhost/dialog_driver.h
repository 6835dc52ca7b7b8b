// How vxhost answers the filter's range dialog on an import that is not
// silent: a person answers it (no option), or vxhost answers through the
// dialog's real window, entering a range and pressing OK (--range) or
// pressing Cancel (--cancel). Either way it records the `dialog` event with
// the four values the dialog showed when it opened.
#ifndef VX_HOST_VXHOST_DIALOG_DRIVER_H
#define VX_HOST_VXHOST_DIALOG_DRIVER_H

#include "trace.h"

struct DialogAnswer {
  enum class Kind { kPerson, kRange, kCancel };
  Kind kind = Kind::kPerson;
  // For kRange, as the dialog numbers them (from 1).
  unsigned firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
};

// Watches for the dialog while an import runs: armed for the one call.
class DialogDriver {
 public:
  DialogDriver(const DialogAnswer& answer, Trace& trace);
  ~DialogDriver();
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

 private:
  DialogAnswer answer_;
  Trace& trace_;
};

#endif  // VX_HOST_VXHOST_DIALOG_DRIVER_H
