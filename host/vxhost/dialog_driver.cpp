#include "dialog_driver.h"

// The filter's range dialog cannot open yet (without a display it never
// can), so there is nothing to watch for. This is the place where the
// driver will hook the creation of the dialog's window on this thread, read
// its four edits for the `dialog` event, and answer as asked.
DialogDriver::DialogDriver(const DialogAnswer& answer, Trace& trace)
    : answer_(answer), trace_(trace) {}

DialogDriver::~DialogDriver() = default;
