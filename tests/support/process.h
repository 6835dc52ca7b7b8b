// What the test program's own process holds, to show that loading a DLL or
// running a thread leaves nothing behind.
#ifndef VX_TESTS_SUPPORT_PROCESS_H
#define VX_TESTS_SUPPORT_PROCESS_H

#include <windows.h>

// Bytes in use on every heap of the process.
SIZE_T HeapBytesInUse();

DWORD HandleCount();

#endif  // VX_TESTS_SUPPORT_PROCESS_H
