// The host's progress library, vx~prgrs.dll, bound by ordinal. stdcall.
#ifndef VX_INCLUDE_VXPRGRS_H
#define VX_INCLUDE_VXPRGRS_H

#include <windows.h>

// Stands for an open progress window; null means there is none.
typedef void* ProgressHandle;

// The style an import opens its progress window with; what it means is the
// library's (ours shows every progress alike).
#define PROGRESS_STYLE 59

#ifdef VXPRGRS_BUILD
#define VXPRGRS_API extern "C" __declspec(dllexport)
#else
#define VXPRGRS_API extern "C" __declspec(dllimport)
#endif

VXPRGRS_API ProgressHandle WINAPI ProgressOpen(HWND owner, LPCSTR text, int style,  // 3
                                               DWORD* progressWord);
// Nonzero when the user asked to stop.
VXPRGRS_API int WINAPI ProgressUpdate(ProgressHandle progress, int percent,  // 4
                                      int fullScale, LPCSTR text, int zero);
VXPRGRS_API int WINAPI ProgressClose(ProgressHandle progress);  // 5

#endif  // VX_INCLUDE_VXPRGRS_H
