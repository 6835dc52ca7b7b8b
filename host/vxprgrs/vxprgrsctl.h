// The control interface of our vx~prgrs.dll, exported by name (cdecl) beside
// the ordinal-only progress functions of vxprgrs.h: watch every progress
// call, make ProgressOpen return null or a chosen ProgressUpdate ask to stop,
// and give the windows a clock that a test steps.
#ifndef VX_HOST_VXPRGRS_VXPRGRSCTL_H
#define VX_HOST_VXPRGRS_VXPRGRSCTL_H

#include "vxprgrs.h"

#ifdef VXPRGRS_BUILD
#define VXPRGRSCTL_API extern "C" __declspec(dllexport)
#else
#define VXPRGRSCTL_API extern "C" __declspec(dllimport)
#endif

enum VxProgressCall {
  VXPROGRESS_OPEN = 1,
  VXPROGRESS_UPDATE,
  VXPROGRESS_CLOSE,
};

// One call of the progress functions, reported after it has run.
struct VxProgressEvent {
  VxProgressCall call;
  // What ProgressOpen returned, or the handle the call was given.
  ProgressHandle progress;
  // The window that stands for the progress; null without a display.
  HWND window;
  int percent;
  int fullScale;
  const char* text;
  // ProgressUpdate's answer (nonzero: stop).
  int result;
  // Nonzero when the window showed this update: it shows the first at once
  // and a later one only once VXPROGRESS_SHOW_INTERVAL_MS have passed on
  // its clock since it last showed one.
  int shown;
};

// How often at most a window shows an update, in milliseconds of its clock.
#define VXPROGRESS_SHOW_INTERVAL_MS 30

// The clock of the windows, in milliseconds that wrap round as
// GetTickCount's do.
typedef DWORD (*VxProgressClock)(void);

typedef void (*VxProgressEventSink)(const VxProgressEvent* event, void* context);

VXPRGRSCTL_API void VxProgressSetEventSink(VxProgressEventSink sink, void* context);

// Counts ProgressUpdate calls from 1 again and forgets the plans and the
// clock below.
VXPRGRSCTL_API void VxProgressReset(void);
// ProgressOpen returns null from now on (until the next reset).
VXPRGRSCTL_API void VxProgressFailOpen(void);
// The k-th ProgressUpdate (from 1, since the last reset) returns nonzero.
VXPRGRSCTL_API void VxProgressStopAtUpdate(int k);

// The windows read `clock` from now on (until the next reset) instead of
// the system's tick count; null: the system's again.
VXPRGRSCTL_API void VxProgressSetClock(VxProgressClock clock);

// How many progress handles are open (opened and not yet closed).
VXPRGRSCTL_API int VxProgressOpenCount(void);

#endif  // VX_HOST_VXPRGRS_VXPRGRSCTL_H
