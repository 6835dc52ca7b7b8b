// The test program plays the host: its application object, registered in
// the process's own module state, records the message boxes and wait
// cursors that the filter asks for, and a message-only window answers the
// filter's queries as the host window does.
#ifndef VX_TESTS_DLL_TEST_HOST_H
#define VX_TESTS_DLL_TEST_HOST_H

#include <string>
#include <vector>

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

TestApp& TheTestApp();

class HostWindow {
 public:
  static constexpr SheetHandle kSheet = 0x5EE7;

  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND handle() const { return window_; }

  std::vector<WPARAM> queries;
  std::vector<HINSTANCE> resourceHandles;  // current at each query

 private:
  static LRESULT CALLBACK Procedure(HWND, UINT, WPARAM, LPARAM);
  HWND window_;
};

// A value no module has, so that writing back any other handle shows.
inline HINSTANCE const kCallerResources = reinterpret_cast<HINSTANCE>(0x7ACE0000);

// Makes kCallerResources the caller's current resource handle for the
// lifetime of the object, and puts the real one back afterwards.
class CallerResources {
 public:
  CallerResources() : kept_(AfxGetResourceHandle()) { AfxSetResourceHandle(kCallerResources); }
  ~CallerResources() { AfxSetResourceHandle(kept_); }
  CallerResources(const CallerResources&) = delete;
  CallerResources& operator=(const CallerResources&) = delete;

 private:
  HINSTANCE kept_;
};

// A file in the temporary folder, removed with the object.
class TempFile {
 public:
  explicit TempFile(const std::string& content);
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& path() const { return path_; }
  // Deleting fails while anyone still holds the file open.
  bool Delete();

 private:
  std::string path_;
  bool deleted_ = false;
};

// A function found by GetProcAddress, as the type it really has.
template <typename Function>
Function As(FARPROC found) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(found));
}

// The filter, loaded for the lifetime of the object.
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

#endif  // VX_TESTS_DLL_TEST_HOST_H
