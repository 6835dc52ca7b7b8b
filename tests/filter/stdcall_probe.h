// Calls a function with 32-bit arguments pushed last to first, as the
// Windows standard calling convention does, and measures how much of them
// the callee removed.
#ifndef VX_TESTS_DLL_STDCALL_PROBE_H
#define VX_TESTS_DLL_STDCALL_PROBE_H

#include <windows.h>

#include <vector>

struct ProbedCall {
  DWORD result;
  // Bytes of arguments left on the stack after the call: 0 when the callee
  // removed exactly its own.
  int bytesLeft;
};

ProbedCall CallStdcall(FARPROC function, const std::vector<DWORD>& arguments);

#endif  // VX_TESTS_DLL_STDCALL_PROBE_H
