// For test programs that play the host in their own process: the
// application object, registered in the process's own module state, records
// the message boxes and wait cursors that the filter asks for; a host window
// answers the filter's queries and records them; the filter is loaded as a
// host loads it.
#ifndef VX_TESTS_SUPPORT_IN_PROCESS_HOST_H
#define VX_TESTS_SUPPORT_IN_PROCESS_HOST_H

#include <string>
#include <vector>

#include "host_window.h"
#include "vxafx.h"
#include "vxsheet.h"

struct RecordedMessage {
  std::string text;
  UINT type;
  UINT help;
  HINSTANCE resourceHandle;  // current while the box was up
};

class TestApp : public CWinApp {
 public:
  int DoMessageBox(LPCSTR prompt, UINT type, UINT help) override;
  void DoWaitCursor(int code) override;
  void Clear();

  std::vector<RecordedMessage> messages;
  std::vector<int> waitCursor;
};

// The program's application object, set up as a host sets up its own.
TestApp& TheTestApp();

// A message-only host window whose current worksheet is kSheet.
class RecordingHostWindow {
 public:
  static constexpr SheetHandle kSheet = 0x5EE7;

  RecordingHostWindow();

  HWND handle() const { return window_.handle(); }

  std::vector<WPARAM> queries;
  std::vector<HINSTANCE> resourceHandles;  // current at each query

 private:
  HostWindow window_;
};

// A value no module has, so that writing back any other handle shows.
inline HINSTANCE const kCallerResources = reinterpret_cast<HINSTANCE>(0x7ACE0000);

// Makes `module` the current resource handle for the lifetime of the
// object, and puts the one before back afterwards.
class ResourcesOf {
 public:
  explicit ResourcesOf(HINSTANCE module) : kept_(AfxGetResourceHandle()) {
    AfxSetResourceHandle(module);
  }
  ~ResourcesOf() { AfxSetResourceHandle(kept_); }
  ResourcesOf(const ResourcesOf&) = delete;
  ResourcesOf& operator=(const ResourcesOf&) = delete;

 private:
  HINSTANCE kept_;
};

// A function found by GetProcAddress, as the type it really has (through
// void*, the one cast from FARPROC that the compiler accepts).
template <typename Function>
Function As(FARPROC found) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

// The filter, loaded from the program's folder for the lifetime of the
// object.
class FilterModule {
 public:
  static constexpr char kFileName[] = "vx~txtio.dll";

  FilterModule() : module_(LoadLibraryA(kFileName)) {}
  ~FilterModule() {
    if (module_ != nullptr)
      FreeLibrary(module_);
  }
  FilterModule(const FilterModule&) = delete;
  FilterModule& operator=(const FilterModule&) = delete;

  HMODULE handle() const { return module_; }
  FARPROC ByOrdinal(WORD ordinal) const {
    return GetProcAddress(module_, MAKEINTRESOURCEA(ordinal));
  }

 private:
  HMODULE module_;
};

#endif  // VX_TESTS_SUPPORT_IN_PROCESS_HOST_H
