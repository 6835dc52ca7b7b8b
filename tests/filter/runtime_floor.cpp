// The least DLL with the same statically linked C++ runtime as the filter
// and none of our code: what loading and unloading it loses is the
// runtime's own cost, the floor against which the filter is measured.
#include <windows.h>

// The exception machinery, so that the runtime starts as fully as in the
// filter.
extern "C" __declspec(dllexport) int WINAPI RuntimeFloorThrows(int value) {
  try {
    if (value != 0)
      throw value;
  } catch (int thrown) {
    return thrown;
  }
  return 0;
}

// As our start-up does for every DLL on it.
namespace __gnu_cxx {
void __freeres();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_DETACH)
    __gnu_cxx::__freeres();
  return TRUE;
}
